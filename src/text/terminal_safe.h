// The one rule for text that can reach a terminal or a report: a directory
// name may hold any byte, and a control character in it, sent as it stands,
// would be carried out by the user's terminal (an escape sequence), or would
// break a line that must stay one row (a line feed, a carriage return).
//
// Which characters are controls is the character set's (charset.h): the C0
// set (line feed, carriage return and tab among them) and DEL everywhere;
// where bytes beyond ASCII are UTF-8, also the C1 set, both as the
// characters U+0080-U+009F and as single bytes 0x80-0x9F outside a
// character (a terminal may take 0x9B for ESC [); where the terminal has no
// UTF-8 (the locale says so), every byte 0x80-0x9F wherever it stands, a
// character holding one being a control character whole. On the PC's code
// page 437 the bytes 0x80-0x9F are letters.
//
// Two forms of the rule: "?" for every control character (and for every
// byte of malformed UTF-8), for the list window, the progress line, the
// error report, the hints and warnings, wherever they are written; and
// escaped forms, for a path printed on a terminal's standard output, which
// the user may want to copy back.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "text/charset.h"

namespace leap {

// What `text` (not empty) begins with under the rule.
struct safe_character {
  enum class kind {
    shown,      // a character that may be sent as it stands
    control,    // a control character
    malformed,  // a byte that is part of no UTF-8 character
  };
  std::size_t length;  // its bytes, at least 1
  kind what;
};
safe_character next_safe_character(std::string_view text, const charset& chars);

// `text` with each control character, and each byte of malformed UTF-8,
// replaced by "?". Returns `text` itself, uncopied, when nothing needed
// replacing (`scratch` holds the copy otherwise): a progress line comes
// here once per directory.
std::string_view terminal_safe(std::string_view text, const charset& chars, std::string& scratch);
std::string terminal_safe(std::string_view text, const charset& chars);

// `text` with its control characters shown escaped: ESC as \e, line feed,
// carriage return and tab as \n, \r and \t, the other C0 controls, DEL and
// the C1 controls as \xNN for each of their bytes. Everything else (the rest
// of UTF-8, and bytes of malformed UTF-8 that are no control) is kept.
std::string escape_control_characters(std::string_view text, const charset& chars);

}  // namespace leap
