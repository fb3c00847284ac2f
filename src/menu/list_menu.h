// The scrolling list menu: a framed pop-up window that shows a list of texts
// and lets the user pick one with the cursor keys and Enter, F10 or a typed
// character, or cancel with Esc.
//
// The menu only reads the items; it keeps no copy and builds no index, and
// its work per key does not depend on the number of items.
#pragma once

#include <optional>
#include <string_view>

#include "text/charset.h"
#include "text/text_arena.h"
#include "window/window_layer.h"

namespace leap {

// What the caller asks of the menu, in the order of the menu's inputs.
struct menu_request {
  int row;                  // preferred screen row of the top-left corner, frame included
  int col;                  // preferred screen column of that corner
  int max_lines;            // most item rows shown at once
  int window_attr;          // the inside, and every row that is not highlighted
  int frame_attr;           // the border; 0 means no border and no title
  const text_arena& items;  // the entries in display order, the first numbered 1
  std::string_view title;   // centred in the top border
  int start;                // number, from 1, of the item highlighted first
};

// Shows the items and waits until the user ends the menu. Gives the number,
// from 1, of the chosen item, or 0 when the user pressed Esc; nothing, with
// nothing drawn, when there are no items. The window is gone when it returns.
//
// The window is moved up and left where it would cross the screen's bottom or
// right edge, shows at most the screen's rows less its frame, and is at most
// as wide as the screen: an item too wide for it shows its end, its start cut
// and marked "…". Throws run_error 1201 when there is no screen or it cannot
// hold even a window of one row and one column inside a frame.
std::optional<int> list_menu(window_layer& screen, const charset& chars,
                             const menu_request& request);

}  // namespace leap
