// Character and scan codes to key values, read through the window layer
// from the simulated PC's keyboard.
#include "menu/read_key.h"

#include <gtest/gtest.h>

#include "support/pc/sim_display.h"

namespace leap {
namespace {

class ReadKeyTest : public ::testing::Test {
 protected:
  sim::sim_display pc;
  window_layer screen{pc};
};

TEST_F(ReadKeyTest, CharacterCodesGiveOneKeyFromOneCharacter) {
  struct Case {
    int code;
    key expected;
  };
  const Case cases[] = {
      {13, key_kind::cr},
      {27, key_kind::esc},
      {3, key_kind::break_},
      {9, key_kind::tab},
      {8, key_kind::bdel},
      {127, key_kind::ctrlbdel},
      {1, key::character("\x01")},  // Ctrl-A: any other control code is a character
      {10, key::character("\n")},
      {'a', key::character("a")},
      {'A', key::character("A")},
      {' ', key::character(" ")},
      {'7', key::character("7")},
      {0x84, key::character("\x84")},
      {255, key::character("\xFF")},
  };
  for (const Case& c : cases) {
    pc.type(c.code);
    EXPECT_EQ(key_name(read_key(screen)), key_name(c.expected)) << "code " << c.code;
    EXPECT_FALSE(pc.keys_left());
  }
  EXPECT_EQ(pc.chars_read(), static_cast<int>(std::size(cases)));
}

TEST_F(ReadKeyTest, KeysWithoutCharacterCodeTakeTwoCharacters) {
  struct Case {
    int scan;
    key expected;
  };
  const Case cases[] = {
      {15, key_kind::btab},       {83, key_kind::del},        {82, key_kind::ins},
      {72, key_kind::up},         {80, key_kind::down},       {75, key_kind::left},
      {77, key_kind::right},      {73, key_kind::pgup},       {81, key_kind::pgdn},
      {79, key_kind::end},        {71, key_kind::home},       {115, key_kind::ctrlleft},
      {116, key_kind::ctrlright}, {117, key_kind::ctrlend},   {118, key_kind::ctrlpgdn},
      {119, key_kind::ctrlhome},  {132, key_kind::ctrlpgup},  {59, key::function(1)},
      {68, key::function(10)},    {84, key::function(11)},    {93, key::function(20)},
      {94, key::function(21)},    {103, key::function(30)},   {58, key_kind::otherspec},
      {69, key_kind::otherspec},  {104, key_kind::otherspec},  // Alt-F1
      {113, key_kind::otherspec}, {30, key_kind::otherspec},   // Alt-A
      {0, key_kind::otherspec},   {13, key_kind::otherspec},  {255, key_kind::otherspec},
  };
  for (const Case& c : cases) {
    pc.press_scan(c.scan);
    pc.type('z');  // the next key press stays for the next read
    EXPECT_EQ(key_name(read_key(screen)), key_name(c.expected)) << "scan " << c.scan;
    EXPECT_EQ(read_key(screen), key::character("z"));
  }
  EXPECT_EQ(pc.chars_read(), 3 * static_cast<int>(std::size(cases)));
}

TEST(KeyNameTest, NamesFunctionKeysByModifier) {
  EXPECT_EQ(key_name(key::function(10)), "F10");
  EXPECT_EQ(key_name(key::function(11)), "Shift-F1");
  EXPECT_EQ(key_name(key::function(30)), "Ctrl-F10");
  EXPECT_EQ(key_name(key_kind::pgdn), "PageDown");
  EXPECT_EQ(key_name(key::character("\xC3\xA9")), "char 0xc3 0xa9");
  EXPECT_NE(key::character("a"), key::character("A"));
}

}  // namespace
}  // namespace leap
