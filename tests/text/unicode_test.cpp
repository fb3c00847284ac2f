#include "text/unicode.h"

#include <gtest/gtest.h>

#include "text/utf8_charset.h"

namespace leap {
namespace {

TEST(Unicode, CaseMappingsFromTheProgramsOwnTables) {
  struct Case {
    char32_t c, upper, lower;
  };
  static const Case kCases[] = {
      {U'a', U'A', U'a'},
      {U'é', U'É', U'é'},
      {U'É', U'É', U'é'},
      {U'ß', U'ß', U'ß'},  // no single-character upper case: stays
      {U'ǅ', U'Ǆ', U'ǆ'},  // title case has both
      {U'ω', U'Ω', U'ω'},
      {U'я', U'Я', U'я'},
      {U'資', U'資', U'資'},
      {U'\U00010428', U'\U00010400', U'\U00010428'},  // Deseret, beyond the first plane
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(static_cast<unsigned>(c.c));
    EXPECT_EQ(unicode_upper(c.c), c.upper);
    EXPECT_EQ(unicode_lower(c.c), c.lower);
  }
}

TEST(Unicode, DisplayWidths) {
  struct Case {
    char32_t c;
    int width;
  };
  static const Case kCases[] = {
      {U'a', 1},           {U'é', 1},       {U'資', 2}, {U'Ａ', 2},  // full-width A
      {U'\u0301', 0},                                                // combining acute accent
      {U'\u200B', 0},                                                // zero-width space
      {U'\u00AD', 1},                                                // soft hyphen is drawn
      {U'\u0600', 1},                        // a format character that is drawn
      {U'\x1b', -1},       {U'\u0085', -1},  // controls, C0 and C1
      {U'\U000E0080', -1},                   // unassigned
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(static_cast<unsigned>(c.c));
    EXPECT_EQ(unicode_width(c.c), c.width);
  }
}

TEST(Unicode, Utf8CharsetFoldsWellFormedTextAndKeepsOtherBytes) {
  const utf8_charset chars;
  EXPECT_EQ(chars.to_upper("café/Über/資料"), "CAFÉ/ÜBER/資料");
  EXPECT_EQ(chars.to_lower("É"), "é");
  EXPECT_EQ(chars.to_upper("a\xff"
                           "b\xc3"),
            "A\xff"
            "B\xc3");                                 // invalid bytes unchanged
  EXPECT_EQ(chars.to_upper("\xc0\xaf"), "\xc0\xaf");  // an overlong form is not UTF-8
}

}  // namespace
}  // namespace leap
