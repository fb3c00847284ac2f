// Character and scan codes to key values, read through the window layer
// from the simulated PC's keyboard.
#include "menu/read_key.h"

#include <gtest/gtest.h>

#include "support/pc/cp437_charset.h"
#include "support/pc/sim_display.h"
#include "text/utf8_charset.h"

namespace leap {
namespace {

class ReadKeyTest : public testing::Test {
 protected:
  pc::sim_display pc;
  window_layer screen{pc};
  pc::cp437_charset cp437;
};

TEST_F(ReadKeyTest, CharacterCodesGiveOneKeyFromOneCharacter) {
  struct Case {
    int code;
    key expected;
  };
  const Case cases[] = {
      {13, key_kind::enter},         {27, key_kind::esc},
      {3, key_kind::ctrl_c},         {9, key_kind::tab},
      {8, key_kind::backspace},      {127, key_kind::ctrl_backspace},
      {1, key::character("\x01")},  // Ctrl-A: any other control code is a character
      {10, key::character("\n")},    {'a', key::character("a")},
      {'A', key::character("A")},    {' ', key::character(" ")},
      {'7', key::character("7")},    {0x84, key::character("\x84")},
      {255, key::character("\xFF")},
  };
  for (const Case& c : cases) {
    pc.type(c.code);
    EXPECT_EQ(key_name(read_key(screen, cp437)), key_name(c.expected)) << "code " << c.code;
    EXPECT_FALSE(pc.keys_left());
  }
  EXPECT_EQ(pc.chars_read(), static_cast<int>(std::size(cases)));
}

TEST_F(ReadKeyTest, KeysWithoutCharacterCodeTakeTwoCharacters) {
  struct Case {
    int scan;
    key expected;
  };
  // The PC keyboard's own numbers, written out: window/scan_codes.h must agree.
  const Case cases[] = {
      {15, key_kind::shift_tab},   {83, key_kind::del},           {82, key_kind::insert},
      {72, key_kind::up},          {80, key_kind::down},          {75, key_kind::left},
      {77, key_kind::right},       {73, key_kind::page_up},       {81, key_kind::page_down},
      {79, key_kind::end},         {71, key_kind::home},          {115, key_kind::ctrl_left},
      {116, key_kind::ctrl_right}, {117, key_kind::ctrl_end},     {118, key_kind::ctrl_page_down},
      {119, key_kind::ctrl_home},  {132, key_kind::ctrl_page_up}, {59, key::function(1)},
      {68, key::function(10)},     {84, key::function(11)},       {93, key::function(20)},
      {94, key::function(21)},     {103, key::function(30)},      {58, key_kind::other},
      {69, key_kind::other},       {104, key_kind::other},  // Alt-F1
      {113, key_kind::other},      {30, key_kind::other},   // Alt-A
      {0, key_kind::other},        {13, key_kind::other},         {255, key_kind::other},
  };
  for (const Case& c : cases) {
    pc.press_scan(c.scan);
    pc.type('z');  // the next key press stays for the next read
    EXPECT_EQ(key_name(read_key(screen, cp437)), key_name(c.expected)) << "scan " << c.scan;
    EXPECT_EQ(read_key(screen, cp437), key::character("z"));
  }
  EXPECT_EQ(pc.chars_read(), 3 * static_cast<int>(std::size(cases)));
}

// The character set says how many bytes a typed character takes: one each
// on the PC, a whole sequence in UTF-8.
TEST_F(ReadKeyTest, ATypedCharacterTakesTheBytesItsCharacterSetGivesIt) {
  const utf8_charset utf8;
  for (int code : {0xC3, 0xA9, int{'x'}}) pc.type(code);
  EXPECT_EQ(read_key(screen, utf8), key::character("\xC3\xA9"));
  EXPECT_EQ(read_key(screen, utf8), key::character("x"));
  for (int code : {0xC3, 0xA9}) pc.type(code);
  EXPECT_EQ(read_key(screen, cp437), key::character("\xC3"));
  EXPECT_EQ(read_key(screen, cp437), key::character("\xA9"));
  EXPECT_FALSE(pc.keys_left());
}

TEST(KeyNameTest, NamesFunctionKeysByModifier) {
  EXPECT_EQ(key_name(key::function(10)), "F10");
  EXPECT_EQ(key_name(key::function(11)), "Shift-F1");
  EXPECT_EQ(key_name(key::function(30)), "Ctrl-F10");
  EXPECT_EQ(key_name(key_kind::page_down), "PageDown");
  EXPECT_EQ(key_name(key::character("\xC3\xA9")), "char 0xc3 0xa9");
  EXPECT_NE(key::character("a"), key::character("A"));
}

}  // namespace
}  // namespace leap
