// UTF-8 inside, UTF-16 at the system: names survive the round trip, a lone
// surrogate included.
#include "win32/text/wide_text.h"

#include <gtest/gtest.h>

namespace leap::win32 {
namespace {

// Converts each name both ways and requires the exact original back. Surrogates that form no pair
// are kept as three bytes each, since Windows allows them in file names and a replacement
// character would name another file.
TEST(WideText, NamesRoundTripThroughUtf16) {
  struct Case {
    const char* name;
    std::wstring wide;
    std::string utf8;
  };
  const Case cases[] = {
      {"ASCII", L"C:\\DOS", "C:\\DOS"},
      {"two-byte letters", L"caf\u00e9 \u00c4", "caf\xc3\xa9 \xc3\x84"},
      {"three-byte characters", L"\u65e5\u672c", "\xe6\x97\xa5\xe6\x9c\xac"},
      {"a pair of surrogates is one character", L"\xd83d\xde00", "\xf0\x9f\x98\x80"},
      {"a lone high surrogate keeps its three-byte form", L"a\xd800z", "a\xed\xa0\x80z"},
      {"a lone low surrogate keeps its three-byte form", L"\xdc01", "\xed\xb0\x81"},
      {"a low surrogate before a high one is two lone ones", L"\xdc00\xd800",
       "\xed\xb0\x80\xed\xa0\x80"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(to_utf8(c.wide), c.utf8);
    EXPECT_EQ(to_wide(c.utf8), c.wide);
    // The length must agree with the conversion: the four bytes of U+1F600 count as 2 units.
    EXPECT_EQ(utf16_length(c.utf8), c.wide.size());
  }
}

TEST(WideText, BytesThatBeginNoCharacterBecomeTheReplacement) {
  // The literal is split because "\xffb" would be read as one longer hex escape.
  EXPECT_EQ(to_wide("a\xff"
                    "b"),
            L"a\xfffd"
            L"b");
  EXPECT_EQ(to_wide("\xc3"), L"\xfffd");                                // cut short
  EXPECT_EQ(to_wide("\xc0\xaf"), L"\xfffd\xfffd");                      // overlong
  EXPECT_EQ(to_wide("\xf4\x90\x80\x80"), L"\xfffd\xfffd\xfffd\xfffd");  // beyond U+10FFFF
  // Eight bad bytes count as 8 units, just as to_wide would give them.
  EXPECT_EQ(utf16_length("\xff\xc3\xc0\xaf\xf4\x90\x80\x80"), 8u);      // one unit a byte
}

}  // namespace
}  // namespace leap::win32
