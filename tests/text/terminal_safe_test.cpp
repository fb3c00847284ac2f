// The one rule for what may reach a terminal, in its two forms, for UTF-8
// (the real systems, on a terminal with UTF-8 or without) and the PC's code
// page 437.
#include "text/terminal_safe.h"

#include <gtest/gtest.h>

#include <string>

#include "support/pc/cp437_charset.h"
#include "text/utf8_charset.h"

namespace leap {
namespace {

TEST(TerminalSafe, EveryControlCharacterIsReplacedOrEscaped) {
  struct row {
    const char* name;
    std::string text;
    std::string replaced;         // UTF-8, "?" form
    std::string escaped;          // UTF-8, escaped form
    std::string on_pc;            // code page 437, "?" form
    std::string no_utf8;          // UTF-8 for a terminal without UTF-8, "?" form
    std::string escaped_no_utf8;  // and escaped
  };
  const row rows[] = {
      {"plain and UTF-8 kept; without UTF-8 only what holds no byte 80-9F",
       "/home/u/caf\xC3\xA9 \xE2\x80\xA6", "/home/u/caf\xC3\xA9 \xE2\x80\xA6",
       "/home/u/caf\xC3\xA9 \xE2\x80\xA6", "/home/u/caf\xC3\xA9 \xE2\x80\xA6",
       "/home/u/caf\xC3\xA9 ?", "/home/u/caf\xC3\xA9 \\xe2\\x80\\xa6"},
      {"escape sequence", "/a\x1b]0;owned\x07", "/a?]0;owned?", "/a\\e]0;owned\\x07",
       "/a?]0;owned?", "/a?]0;owned?", "/a\\e]0;owned\\x07"},
      {"line ends and tab", "a\nb\rc\td", "a?b?c?d", "a\\nb\\rc\\td", "a?b?c?d", "a?b?c?d",
       "a\\nb\\rc\\td"},
      {"NUL and DEL", std::string("a\0b\x7f", 4), "a?b?", "a\\x00b\\x7f", "a?b?", "a?b?",
       "a\\x00b\\x7f"},
      {"C1 CSI in UTF-8",
       "a\xC2\x9B"
       "31m",
       "a?31m", "a\\xc2\\x9b31m",
       "a\xC2\x9B"
       "31m",
       "a?31m", "a\\xc2\\x9b31m"},
      {"C1 first and last in UTF-8", "\xC2\x80\xC2\x9F\xC2\xA0", "??\xC2\xA0",
       "\\xc2\\x80\\xc2\\x9f\xC2\xA0", "\xC2\x80\xC2\x9F\xC2\xA0", "??\xC2\xA0",
       "\\xc2\\x80\\xc2\\x9f\xC2\xA0"},
      {"raw CSI byte, a letter on the PC",
       "a\x9B"
       "2J",
       "a?2J", "a\\x9b2J",
       "a\x9B"
       "2J",
       "a?2J", "a\\x9b2J"},
      {"raw 80 and 9F", "\x80\x9F", "??", "\\x80\\x9f", "\x80\x9F", "??", "\\x80\\x9f"},
      // Where the terminal has no UTF-8 it takes 9B for CSI wherever it stands.
      {"a continuation byte 9B of another character",
       "\xC4\x9B/\xE2\x80\x9B"
       "2J",
       "\xC4\x9B/\xE2\x80\x9B"
       "2J",
       "\xC4\x9B/\xE2\x80\x9B"
       "2J",
       "\xC4\x9B/\xE2\x80\x9B"
       "2J",
       "?/?2J", "\\xc4\\x9b/\\xe2\\x80\\x9b2J"},
      {"malformed UTF-8: replaced, kept when escaped", "x\xFF\xC3(\xE6\x97",
       "x??"
       "(??",
       "x\xFF\xC3(\xE6\\x97", "x\xFF\xC3(\xE6\x97",
       "x??"
       "(??",
       "x\xFF\xC3(\xE6\\x97"},
  };
  const utf8_charset utf8;
  const utf8_charset without_utf8(/*terminal_has_utf8=*/false);
  const pc::cp437_charset cp437;
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(terminal_safe(r.text, utf8), r.replaced);
    EXPECT_EQ(escape_control_characters(r.text, utf8), r.escaped);
    EXPECT_EQ(terminal_safe(r.text, cp437), r.on_pc);
    EXPECT_EQ(terminal_safe(r.text, without_utf8), r.no_utf8);
    EXPECT_EQ(escape_control_characters(r.text, without_utf8), r.escaped_no_utf8);
  }
}

// A text with nothing to replace is given back itself, uncopied: the walk
// asks once per directory.
TEST(TerminalSafe, ASafeTextIsNotCopied) {
  const utf8_charset utf8;
  std::string scratch;
  const std::string_view path = "/home/u/caf\xC3\xA9";
  EXPECT_EQ(terminal_safe(path, utf8, scratch).data(), path.data());
  EXPECT_EQ(terminal_safe("/a\nb", utf8, scratch), "/a?b");
  EXPECT_EQ(terminal_safe("/c", utf8, scratch), "/c");
}

}  // namespace
}  // namespace leap
