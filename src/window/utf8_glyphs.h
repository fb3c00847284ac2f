// How UTF-8 text splits into cells of a terminal or a console: one character with its display
// width, so that a path with wide or combining characters keeps a frame
// straight. Control characters and malformed UTF-8 are shown as "?"
// (text/terminal_safe.h) so that no text can send commands to the terminal.
#pragma once

#include <string_view>

#include "window/display.h"

namespace leap {

// The first character of `text` (not empty).
glyph utf8_next_glyph(std::string_view text);

// The display width of `text`, in cells.
int utf8_width(std::string_view text);

}  // namespace leap
