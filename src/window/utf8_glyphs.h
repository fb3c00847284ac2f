// How UTF-8 text splits into cells of a terminal or a console: one character with its display
// width, so that a path with wide or combining characters keeps a frame
// straight. Control bytes and malformed UTF-8 are shown as "?" so that no
// text can send commands to the terminal.
#pragma once

#include <string_view>

#include "window/display.h"

namespace leap {

// The first character of `text` (not empty).
glyph utf8_next_glyph(std::string_view text);

// The display width of `text`, in cells.
int utf8_width(std::string_view text);

// `text` made safe to send to a terminal as it is: "\n", "\r" and tabs stay,
// other control characters (ESC among them, and the C1 controls) and
// malformed UTF-8 become "?". Returns `text` itself, uncopied, when nothing
// needed replacing (`scratch` holds the copy otherwise).
std::string_view terminal_safe(std::string_view text, std::string& scratch);

}  // namespace leap
