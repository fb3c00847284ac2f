/*
 * Checks row by row that escape_control_characters turns control characters into visible backslash
 * forms and leaves other text, UTF-8 included, as it was.
 */
#include "posix/entry/escaped_text.h"

#include <gtest/gtest.h>

namespace leap::posix {
namespace {

TEST(EscapedText, ControlCharactersCannotReachTheTerminal) {
  struct row {
    const char* name;
    std::string text;
    std::string shown;
  };
  // The C1 literal is split because \x takes every hex digit after it and would swallow the 31.
  const row rows[] = {
      {"plain and UTF-8 kept", "/home/u/caf\xC3\xA9 \xE2\x80\xA6",
       "/home/u/caf\xC3\xA9 \xE2\x80\xA6"},
      {"escape sequence", "/a\x1b]0;owned\x07", "/a\\e]0;owned\\x07"},
      {"line ends and tab", "a\nb\rc\td", "a\\nb\\rc\\td"},
      {"DEL", "a\x7f", "a\\x7f"},
      {"C1 CSI in UTF-8",
       "a\xC2\x9B"
       "31m",
       "a\\xc2\\x9b31m"},
      {"a continuation byte 9B of another letter stays", "\xC4\x9B", "\xC4\x9B"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(escape_control_characters(r.text), r.shown);
  }
}

}  // namespace
}  // namespace leap::posix
