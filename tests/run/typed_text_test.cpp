// The search text as typed: the same characters as the upper-case part the
// dispatch cut out, whatever upper-casing did to their lengths.
#include "run/typed_text.h"

#include <gtest/gtest.h>

#include "support/pc/cp437_charset.h"
#include "text/utf8_charset.h"

namespace leap {
namespace {

TEST(TypedText, IsTheSameCharactersAsTheUpperCasePart) {
  struct row {
    const char* typed;
    std::size_t start;  // in the upper-case line
    std::size_t size;
    const char* expected;
  };
  const row rows[] = {
      {"dotFiles", 0, 8, "dotFiles"},
      {"MyApp /rr", 0, 5, "MyApp"},
      {"/rr\xC3\xA9tude", 5, 4, "tude"},  // after /RR and É
      {"\xC4\xB1\xC4\xB1 x", 3, 1, "x"},  // each dotless i is one byte as I
      {"a\xC4\xB1"
       "b",
       1, 1, "\xC4\xB1"},               // and the I is the whole of it
      {"\xC9\x90x", 3, 1, "x"},         // U+0250 grows to three bytes
      {"\xC9\x90x", 1, 1, "\xC9\x90"},  // a cut inside takes it whole
      {"\xFF\xFE"
       "ab",
       2, 2, "ab"},  // bytes that are not UTF-8 stay
      {"abc", 3, 0, ""},
      {"", 0, 0, ""},
  };
  const utf8_charset utf8;
  for (const row& r : rows) {
    SCOPED_TRACE(r.typed);
    const std::string upper = utf8.to_upper(r.typed);
    ASSERT_LE(r.start + r.size, upper.size());
    EXPECT_EQ(typed_part(utf8, r.typed, r.start, r.size), r.expected);
  }
  const pc::cp437_charset cp437;  // one byte a character, both ways
  EXPECT_EQ(typed_part(cp437,
                       "\x87"
                       "a Dos",
                       3, 3),
            "Dos");
}

}  // namespace
}  // namespace leap
