// How an item is shown in a row of the menu.
#pragma once

#include <string>
#include <string_view>

#include "text/charset.h"
#include "window/window_layer.h"

namespace leap {

// The text shown for `item` in a row `width` cells wide: the item itself when
// it fits; otherwise as much of its end as fits after the screen's cut mark
// (window_layer::cut_mark), since the end of a path tells it apart from the
// others. The result may live in `buffer`.
std::string_view item_text(const window_layer& screen, const charset& chars, std::string_view item,
                           int width, std::string& buffer);

}  // namespace leap
