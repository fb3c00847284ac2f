// How UTF-8 text splits into terminal cells; a control character takes one, as "?".
#include "window/utf8_glyphs.h"

#include <gtest/gtest.h>

#include <string>

namespace leap {
namespace {

// Each row gives a text and what utf8_next_glyph must return for its first glyph alone: bytes
// used, cells taken and bytes to show.
TEST(Utf8GlyphsTest, CharactersTakeTheirDisplayWidth) {
  struct Case {
    const char* name;
    std::string text;
    std::size_t length;
    int width;
    std::string shown;
  };
  // Malformed input uses up one byte, so reading goes on at the very next one. For ESC too only
  // the one byte goes, and "[31m" stays as ordinary text.
  const Case cases[] = {
      {"ASCII", "ab", 1, 1, "a"},
      {"two bytes", "\xC3\xA9x", 2, 1, "\xC3\xA9"},
      {"wide", "\xE6\x97\xA5", 3, 2, "\xE6\x97\xA5"},
      {"combining mark", "\xCC\x81", 2, 0, "\xCC\x81"},
      {"emoji", "\xF0\x9F\x98\x80", 4, 2, "\xF0\x9F\x98\x80"},
      {"ESC", "\x1b[31m", 1, 1, "?"},
      {"C1 control CSI", "\xC2\x9B", 2, 1, "?"},
      {"raw C1 byte", "\x9B", 1, 1, "?"},
      {"overlong", "\xC0\xAF", 1, 1, "?"},
      {"surrogate", "\xED\xA0\x80", 1, 1, "?"},
      {"cut short", "\xE6\x97", 1, 1, "?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const glyph g = utf8_next_glyph(c.text);
    EXPECT_EQ(g.length, c.length);
    EXPECT_EQ(g.width, c.width);
    EXPECT_EQ(g.shown, c.shown);
  }
  // 6 cells for "/home/", 2 x 2 for the wide characters, 5 for "/cafe" and 0 for the accent give
  // 15.
  EXPECT_EQ(utf8_width("/home/\xE6\x97\xA5\xE6\x9C\xAC/cafe\xCC\x81"), 15);
}

}  // namespace
}  // namespace leap
