#include "text/path_matcher.h"

#include <gtest/gtest.h>

#include "support/pc/cp437_charset.h"
#include "text/utf8_charset.h"

namespace leap {
namespace {

// On POSIX, paths keep their case and the search text comes upper-cased, so
// the path's upper-case form is what is searched.
TEST(PathMatcher, ComparesTheUpperCaseFormOfEachPath) {
  utf8_charset chars;
  struct match_case {
    const char* search_text;
    const char* path;
    bool matches;
  };
  const match_case cases[] = {
      {"SRC", "/home/u/Src", true},
      {"SRC", "/home/u/src/leap", true},
      {"SRC", "/home/u/sr-c", false},
      {"/HOME/U", "/home/u", true},
      {"CAFÉ", "/srv/café", true},  // upper case beyond ASCII
      {"CAFÉ", "/srv/CAFÉ-bar", true},
      {"CAFE", "/srv/café", false},  // the accent is a different letter
      {"A B", "/x/a b", true},       // blanks and every other byte exactly
      {"\xFF", "/x/\xFF", true},     // bytes that are not UTF-8 stay as they are
      {"LONGER THAN IT", "/x", false},
      {"IDE",
       "/x/\xC4\xB1"
       "de",
       true},  // a letter beyond ASCII whose capital is ASCII
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.search_text) + " in " + c.path);
    path_matcher matcher(chars, c.search_text);
    EXPECT_EQ(matcher.matches(c.path), c.matches);
  }
}

TEST(PathMatcher, UsesThePcUpperCaseRuleOnThePc) {
  pc::cp437_charset chars;
  // 0x81 (u with diaeresis) upper-cases to 0x9A; the PC stores paths upper.
  EXPECT_TRUE(path_matcher(chars, "C:\\M\x9A").matches("C:\\M\x81SIK"));
  EXPECT_TRUE(path_matcher(chars, "DOS").matches("C:\\OLDDOS"));
  EXPECT_FALSE(path_matcher(chars, "DOS").matches("C:\\DO S"));
}

}  // namespace
}  // namespace leap
