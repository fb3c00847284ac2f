// A path made fit to show on a terminal as plain text: control characters
// written as escapes, so that a directory name cannot send commands (retitle
// the window, clear the screen) to the terminal it is printed on.
//
// For text that goes to a terminal through standard output (the chosen
// directory, a listing), where the window layer's "?" replacement does not
// apply. A pipe or a file gets the bytes exact instead: only a terminal
// interprets them.
#pragma once

#include <string>
#include <string_view>

namespace leap {

// `text` with every C0 control and DEL written as \a \b \t \n \v \f \r \e or
// \xHH, every C1 control (U+0080 to U+009F) as \u0080 to \u009f, and every
// byte that is not part of well-formed UTF-8 as \xHH; everything else,
// backslashes included, unchanged. "k7\x1b]0;x\x07" gives "k7\e]0;x\x07".
std::string escape_controls(std::string_view text);

}  // namespace leap
