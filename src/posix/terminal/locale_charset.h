// The character rules of the texts this process writes, with whether the
// terminal shows UTF-8 as the locale says: the first of LC_ALL, LC_CTYPE
// and LANG that is set and not empty decides, UTF-8 when it names "UTF-8"
// or "utf8" (in either case). Decided once, for every writer: the list
// window and its frame, the progress line, the error report, the hints and
// the paths written on a terminal's standard output.
#pragma once

#include "text/utf8_charset.h"

namespace leap::posix {

// Whether the locale's character set is UTF-8, by those variables.
bool locale_is_utf8();

// UTF-8 text, made terminal-safe for a terminal that shows UTF-8 or not as
// the locale says (text/terminal_safe.h).
const utf8_charset& locale_charset();

}  // namespace leap::posix
