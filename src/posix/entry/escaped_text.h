// Text for a terminal that must not be able to drive it: a directory name
// may hold any byte, and an escape sequence in it, printed as it stands,
// would be carried out by the user's terminal.
#pragma once

#include <string>
#include <string_view>

namespace leap::posix {

// `text` with its control characters shown escaped: ESC as \e, newline,
// carriage return and tab as \n, \r and \t, the other C0 controls, DEL and
// the C1 controls (UTF-8 C2 80 to C2 9F) as \xNN per byte. Everything else,
// the rest of UTF-8 included, is kept.
std::string escape_control_characters(std::string_view text);

}  // namespace leap::posix
