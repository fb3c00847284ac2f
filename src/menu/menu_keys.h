// What each key does to the menu.
#pragma once

#include "menu/key.h"
#include "menu/menu_view.h"
#include "text/charset.h"
#include "text/text_arena.h"

namespace leap {

// Whether the menu goes on, and how it ended otherwise. `esc` bears the name
// of the key that leads to it.
enum class menu_status { cont, stop, selection, esc };

struct menu_step {
  menu_status status;
  menu_view view;
};

// The new status and view after key `k`. Esc ends with the view (0, -1), whose
// item number top + line + 1 is 0; F10 and Enter end with the highlighted
// item; a typed character ends with the item it picks (find_item_by_char),
// scrolled into view, or is ignored when it picks none; Home, End, the arrows
// and the page keys move the view; every other key is ignored.
menu_step handle_menu_key(const key& k, const menu_geometry& g, const menu_view& view,
                          const text_arena& items, const charset& chars);

}  // namespace leap
