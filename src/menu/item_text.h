// How an item is shown in a row of the menu.
#pragma once

#include <string>
#include <string_view>

#include "window/window_layer.h"

namespace leap {

// The mark shown where the start of an item too wide for its row was cut.
inline constexpr std::string_view kCutMark = "…";

// The text shown for `item` in a row `width` cells wide: the item itself when
// it fits; otherwise as much of its end as fits after kCutMark, since the end
// of a path tells it apart from the others. The result may live in `buffer`.
std::string_view item_text(const window_layer& screen, std::string_view item, int width,
                           std::string& buffer);

}  // namespace leap
