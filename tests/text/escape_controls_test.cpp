// What a path looks like on a terminal through standard output: control
// characters as escapes, everything printable as it is.
#include "text/escape_controls.h"

#include <gtest/gtest.h>

namespace leap {
namespace {

TEST(EscapeControls, ShowsControlCharactersAsEscapesAndKeepsTheRest) {
  struct shown {
    const char* name;
    // A view carries its length, so a text can hold a NUL: the row starting with \x00 passes 4, as
    // a view made from the bare literal would be empty.
    std::string_view text;
    // Backslashes are not doubled, so the form can't be reversed: a backspace and a literal
    // backslash followed by b both show as \b.
    std::string_view expected;
  };
  // Some literals are split because a hex escape takes every hex digit after it: "\x9b2J" unsplit
  // would read as \x9b2.
  const shown cases[] = {
      {"plain", "/home/u/src", "/home/u/src"},
      {"backslash and quotes kept", "/a\\b\"c'", "/a\\b\"c'"},
      {"a window title", "k7esc\x1b]0;pwned\x07", "k7esc\\e]0;pwned\\a"},
      {"clear screen", "/x\x1b[2J", "/x\\e[2J"},
      {"named C0 escapes", "\a\b\t\n\v\f\r", "\\a\\b\\t\\n\\v\\f\\r"},
      {"other C0 and DEL", std::string_view("\x00\x01\x1f\x7f", 4), "\\x00\\x01\\x1f\\x7f"},
      {"C1 controls in UTF-8",
       "/\xc2\x9b"
       "2J\xc2\x85",
       "/\\u009b2J\\u0085"},
      {"printable UTF-8 kept", "/caf\xc3\xa9/\xe6\x97\xa5\xf0\x9f\x98\x80",
       "/caf\xc3\xa9/\xe6\x97\xa5\xf0\x9f\x98\x80"},
      {"a lone C1 byte",
       "/\x9b"
       "2J",
       "/\\x9b2J"},
      {"malformed UTF-8", "/\xc3(\xe2\x82\xf8\xed\xa0\x80",
       "/\\xc3(\\xe2\\x82\\xf8\\xed\\xa0\\x80"},
      {"cut sequence at the end", "/\xe6\x97", "/\\xe6\\x97"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // EXPECT, not ASSERT, lets the remaining rows run after a mismatch.
    EXPECT_EQ(escape_controls(c.text), c.expected);
  }
}

}  // namespace
}  // namespace leap
