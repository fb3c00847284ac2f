// How UTF-8 text splits into terminal cells: one character with its display
// width, so that a path with wide or combining characters keeps a frame
// straight. Control bytes and malformed UTF-8 are shown as "?" so that no
// text can send commands to the terminal.
#pragma once

#include <string_view>

#include "platform/display.h"

namespace leap::posix {

// The bytes of the UTF-8 sequence that `lead` begins: 1 for ASCII and for
// bytes that cannot begin a sequence, else 2 to 4.
int utf8_sequence_length(unsigned char lead);

// The first character of `text` (not empty).
glyph utf8_next_glyph(std::string_view text);

// The display width of `text`, in cells.
int utf8_width(std::string_view text);

}  // namespace leap::posix
