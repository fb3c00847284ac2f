// Console key records to the PC's keyboard codes.
#include "win32/console/console_keys.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

namespace leap::win32 {
namespace {

// Feeds single key records to a key_translator and compares the codes it returns: the UTF-8 bytes
// of a character, 0 followed by a second code for keys without one, or nothing for a modifier
// alone. The translator also carries state from one record to the next, which the surrogate test
// relies on.
constexpr std::uint32_t kShift = SHIFT_PRESSED;
constexpr std::uint32_t kCtrl = LEFT_CTRL_PRESSED;
constexpr std::uint32_t kAlt = LEFT_ALT_PRESSED;
// Windows reports AltGr as right Alt together with left Ctrl, so this pair must not be taken for
// an Alt or Ctrl combination when a character comes with it.
constexpr std::uint32_t kAltGr = RIGHT_ALT_PRESSED | LEFT_CTRL_PRESSED;

TEST(ConsoleKeys, GiveThePcCodes) {
  struct Case {
    const char* name;
    key_record key;
    std::vector<int> codes;
  };
  // Function keys count up from a base for each modifier: F1 is 59 plain, 84 with Shift, 94 with
  // Ctrl and 104 with Alt, so Ctrl-F10 is 94 + 9 = 103. F12 lies outside that run.
  const Case cases[] = {
      {"a letter", {'A', u'a', 0}, {'a'}},
      {"a shifted letter", {'A', u'A', kShift}, {'A'}},
      {"Ctrl with a letter", {'C', 3, kCtrl}, {3}},
      {"a letter typed with AltGr", {'Q', u'@', kAltGr}, {'@'}},
      {"a non-ASCII letter", {0, u'\u00e9', 0}, {0xC3, 0xA9}},
      {"Enter", {VK_RETURN, u'\r', 0}, {13}},
      {"Esc without a character", {VK_ESCAPE, 0, 0}, {27}},
      {"Backspace", {VK_BACK, 8, 0}, {8}},
      {"Ctrl-Backspace", {VK_BACK, 127, kCtrl}, {127}},
      {"Tab", {VK_TAB, u'\t', 0}, {9}},
      {"Shift-Tab", {VK_TAB, u'\t', kShift}, {0, 15}},
      {"Up", {VK_UP, 0, 0}, {0, 72}},
      {"Shift-Up is Up", {VK_UP, 0, kShift}, {0, 72}},
      {"Down", {VK_DOWN, 0, 0}, {0, 80}},
      {"Page Up", {VK_PRIOR, 0, 0}, {0, 73}},
      {"Page Down", {VK_NEXT, 0, 0}, {0, 81}},
      {"Home", {VK_HOME, 0, 0}, {0, 71}},
      {"End", {VK_END, 0, 0}, {0, 79}},
      {"Delete", {VK_DELETE, 0, 0}, {0, 83}},
      {"Insert", {VK_INSERT, 0, 0}, {0, 82}},
      {"Ctrl-Left", {VK_LEFT, 0, kCtrl}, {0, 115}},
      {"Ctrl-Right", {VK_RIGHT, 0, kCtrl}, {0, 116}},
      {"Ctrl-Home", {VK_HOME, 0, kCtrl}, {0, 119}},
      {"Ctrl-End", {VK_END, 0, kCtrl}, {0, 117}},
      {"Ctrl-Page Up", {VK_PRIOR, 0, kCtrl}, {0, 132}},
      {"Ctrl-Page Down", {VK_NEXT, 0, kCtrl}, {0, 118}},
      {"F1", {VK_F1, 0, 0}, {0, 59}},
      {"F10", {VK_F10, 0, 0}, {0, 68}},
      {"Shift-F1", {VK_F1, 0, kShift}, {0, 84}},
      {"Ctrl-F1", {VK_F1, 0, kCtrl}, {0, 94}},
      {"Alt-F1", {VK_F1, 0, kAlt}, {0, 104}},
      {"Ctrl-F10", {VK_F10, 0, kCtrl}, {0, 103}},
      {"F12", {VK_F12, 0, 0}, {0, 134}},
      {"Alt-X", {'X', u'x', kAlt}, {0, 45}},
      {"Alt-A", {'A', u'a', kAlt}, {0, 30}},
      {"Alt-1", {'1', u'1', kAlt}, {0, 120}},
      {"Shift alone", {VK_SHIFT, 0, kShift}, {}},
      {"Ctrl alone", {VK_CONTROL, 0, kCtrl}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new translator for each case, so nothing held from one key can reach the next.
    key_translator keys;
    EXPECT_EQ(keys.codes(c.key), c.codes);
  }
}

TEST(ConsoleKeys, ACharacterBeyondTheBasicPlaneComesInTwoRecords) {
  key_translator keys;
  // The high half gives nothing yet; it is held until its partner comes.
  EXPECT_TRUE(keys.codes({0, 0xD83D, 0}).empty());
  // D83D and DE00 join as 0x10000 + (0x3D << 10) + 0x200 = U+1F600, four bytes in UTF-8.
  EXPECT_EQ(keys.codes({0, 0xDE00, 0}), (std::vector<int>{0xF0, 0x9F, 0x98, 0x80}));
  // The pair used up the held half, so this one has no partner.
  EXPECT_TRUE(keys.codes({0, 0xDE00, 0}).empty()) << "a low surrogate alone gives nothing";
}

}  // namespace
}  // namespace leap::win32
