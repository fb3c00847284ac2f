#include "text/matching.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "support/pc/cp437_charset.h"
#include "text/utf8.h"
#include "text/utf8_charset.h"

namespace leap {
namespace {

// The rule as plainly as it can be said: look for the search text in the
// stored text's upper-case form, or in its bytes where the platform does not
// fold the stored side.
bool reference_match(const charset& chars, std::string_view part, std::string_view stored) {
  const std::string searched =
      chars.matching_folds_stored_text() ? chars.to_upper(stored) : std::string(stored);
  return searched.find(part) != std::string::npos;
}

struct match_case {
  const char* name;
  std::string part;  // upper case, as dispatch hands it over
  std::string stored;
  bool on_posix;
  bool on_the_pc;
};

const match_case kCases[] = {
    // ASCII
    {"case kept on POSIX, exact on the PC", "SRC", "/home/u/Src", true, false},
    {"upper-case path", "SRC", "C:\\SRC\\LEAP", true, true},
    {"at the start", "/HOME", "/home/u", true, false},
    {"at the end", "LEAP", "/home/u/src/leap", true, false},
    {"whole text", "/A", "/a", true, false},
    {"broken by a byte", "SRC", "/home/u/sr-c", false, false},
    {"longer than the path", "LONGER THAN IT", "/x", false, false},
    {"blanks exactly", "A B", "/x/a b", true, false},
    {"empty text matches all", "", "/x", true, true},
    {"lower case in the part never matches a folded path", "src", "/src", false, true},
    {"a rare byte that is not the first", "AQZ", "/aaqz", true, false},
    {"repeated prefix", "AAB", "/aaaab", true, false},
    {"digits and punctuation", "V1.2_-X", "/v1.2_-x", true, false},
    // Beyond ASCII
    {"UTF-8 letter with case", "CAFÉ", "/srv/café", true, false},
    {"UTF-8 letter already upper", "CAFÉ", "/srv/CAFÉ-bar", true, true},
    {"the accent is another letter", "CAFE", "/srv/café", false, false},
    {"ASCII part in a path with UTF-8 elsewhere", "SRC", "/über/src", true, false},
    {"a letter beyond ASCII whose capital is ASCII", "IDE",
     "/x/\xC4\xB1"
     "de",
     true, false},
    {"long s folds to S", "SS", "/\xC5\xBFs", true, false},
    {"a byte that is not UTF-8 stays", "\xFF", "/x/\xFF", true, true},
    {"invalid bytes around a match", "AB", "\xC3/ab\xE2\x82", true, false},
    {"a non-ASCII part never matches an ASCII path", "É", "/e", false, false},
    {"CJK", "資料", "/home/資料/x", true, true},
};

TEST(Matching, FollowsThePlatformsRule) {
  utf8_charset utf8;
  pc::cp437_charset cp437;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(matcher(utf8, c.part).matches(c.stored), c.on_posix);
    EXPECT_EQ(reference_match(utf8, c.part, c.stored), c.on_posix);
    // Code page 437 reads the same bytes as its own letters; only where the
    // bytes are ASCII or already upper case is the answer the same text.
    EXPECT_EQ(matcher(cp437, c.part).matches(c.stored), c.on_the_pc);
  }
}

TEST(Matching, ThePcComparesStoredBytesExactly) {
  pc::cp437_charset cp437;
  // 0x81 (u with diaeresis) upper-cases to 0x9A, but a stored 0x81 stays.
  EXPECT_FALSE(matcher(cp437, "C:\\M\x9A").matches("C:\\M\x81SIK"));
  EXPECT_TRUE(matcher(cp437, "C:\\M\x9A").matches("C:\\M\x9ASIK"));
  EXPECT_TRUE(matcher(cp437, "DOS").matches("C:\\OLDDOS"));
  EXPECT_FALSE(matcher(cp437, "DOS").matches("C:\\dos"));
}

// Every placement of a part in a path, across the eight-byte steps of the
// scan, in every mix of case, beyond ASCII and not UTF-8, against the plain
// rule.
TEST(Matching, AgreesWithThePlainRuleEverywhere) {
  utf8_charset utf8;
  const std::vector<std::string> pieces = {"a", "A",        "b", "q", "Q",    "z",    "/", "é",
                                           "É", "\xC4\xB1", "i", "I", "\xFF", "\xC3", "_", "0"};
  const std::vector<std::string> parts = {"Q", "AB",  "QZ",  "A/B",      "IQ",
                                          "É", "ÉQ",  "ZZQ", "A\xFF",    "QQQQQQQQQ",
                                          "I", "0_Q", "/A",  "BAQZA/IB", "\xC3"};
  std::mt19937 random(7);
  for (int round = 0; round < 4000; ++round) {
    std::string stored;
    const int length = static_cast<int>(random() % 40);
    for (int i = 0; i < length; ++i) stored += pieces[random() % pieces.size()];
    for (const auto& part : parts) {
      // Also the part planted at a random place, in a random case.
      std::string planted = stored;
      std::string cased = part;
      for (char& ch : cased) {
        if (ch >= 'A' && ch <= 'Z' && random() % 2) ch = static_cast<char>(ch - 'A' + 'a');
      }
      planted.insert(random() % (planted.size() + 1), cased);
      for (const std::string& s : {stored, planted}) {
        SCOPED_TRACE("part \"" + part + "\" in \"" + s + "\"");
        ASSERT_EQ(matcher(utf8, part).matches(s), reference_match(utf8, part, s));
      }
    }
  }
}

// The matcher folds only the ASCII bytes of a stored text that the
// character set says cannot fold into ASCII: so every character whose upper
// case holds an ASCII byte must be caught, alone and inside a path.
TEST(Matching, EveryCharacterThatFoldsIntoAsciiIsKnown) {
  utf8_charset utf8;
  pc::cp437_charset cp437;
  const auto check = [](const charset& chars, const std::string& character) {
    const std::string upper = chars.to_upper(character);
    const bool into_ascii =
        std::any_of(upper.begin(), upper.end(), [](char c) { return (c & 0x80) == 0; });
    if (!into_ascii) return;
    SCOPED_TRACE("character " + character);
    EXPECT_TRUE(chars.may_fold_into_ascii(character));
    for (std::size_t before = 0; before <= 9; ++before) {
      EXPECT_TRUE(chars.may_fold_into_ascii(std::string(before, 'a') + character + "/bcdefghijk"));
    }
  };
  for (char32_t cp = 0x80; cp <= 0x10FFFF; ++cp) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    std::string character;
    utf8_append(character, cp);
    check(utf8, character);
  }
  for (int b = 0x80; b < 0x100; ++b) check(cp437, std::string(1, static_cast<char>(b)));
  // And the answer is not "always": plain accented text folds beyond ASCII.
  EXPECT_FALSE(utf8.may_fold_into_ascii("/srv/caf\xC3\xA9/\xE8\xB3\x87"));
}

TEST(Matching, FindTextIsByteExact) {
  EXPECT_EQ(find_text("C:\\DOS /RR", "/RR"), 8u);
  EXPECT_EQ(find_text("ABC", ""), 1u);
  EXPECT_FALSE(find_text("/rr", "/RR"));
  EXPECT_FALSE(find_text("AB", "ABC"));
}

}  // namespace
}  // namespace leap
