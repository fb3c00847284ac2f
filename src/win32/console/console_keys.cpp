/*
 * Turns key records, one at a time, into lists of PC codes; the first rule that matches decides.
 * Modifier keys give nothing, then come the table of special keys, the keys named by virtual code,
 * Alt with a letter or digit, and last the record's own character as UTF-8. Only the joining of
 * surrogates keeps state between calls, so records must pass through the same translator in the
 * order they arrive.
 */
#include "win32/console/console_keys.h"

#include <windows.h>

#include <string>

#include "text/utf8.h"

namespace leap::win32 {

namespace {

constexpr int kNone = -1;

// A key without a character code and the PC scan codes it gives alone, with
// Shift, with Ctrl and with Alt (kNone where the PC gives nothing).
struct special_key {
  std::uint16_t virtual_key;
  int plain, shift, ctrl, alt;
};

constexpr special_key kSpecialKeys[] = {
    {VK_F1, 59, 84, 94, 104},      {VK_F2, 60, 85, 95, 105},       {VK_F3, 61, 86, 96, 106},
    {VK_F4, 62, 87, 97, 107},      {VK_F5, 63, 88, 98, 108},       {VK_F6, 64, 89, 99, 109},
    {VK_F7, 65, 90, 100, 110},     {VK_F8, 66, 91, 101, 111},      {VK_F9, 67, 92, 102, 112},
    {VK_F10, 68, 93, 103, 113},    {VK_F11, 133, 135, 137, 139},   {VK_F12, 134, 136, 138, 140},
    {VK_HOME, 71, 71, 119, 151},   {VK_UP, 72, 72, 141, 152},      {VK_PRIOR, 73, 73, 132, 153},
    {VK_LEFT, 75, 75, 115, 155},   {VK_RIGHT, 77, 77, 116, 157},   {VK_END, 79, 79, 117, 159},
    {VK_DOWN, 80, 80, 145, 160},   {VK_NEXT, 81, 81, 118, 161},    {VK_INSERT, 82, 82, 146, 162},
    {VK_DELETE, 83, 83, 147, 163}, {VK_CLEAR, 76, 76, 143, kNone},
};

// The PC scan codes of Alt with a letter (A to Z) and a digit (0 to 9).
constexpr int kAltLetter[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                                49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
// Indexed by the digit itself, so Alt-0 gives 129 and Alt-1 gives 120.
constexpr int kAltDigit[10] = {129, 120, 121, 122, 123, 124, 125, 126, 127, 128};

bool shift(std::uint32_t state) { return (state & SHIFT_PRESSED) != 0; }
bool ctrl(std::uint32_t state) { return (state & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED)) != 0; }
bool alt(std::uint32_t state) { return (state & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED)) != 0; }
// AltGr, which types characters on many layouts, reports Ctrl and Alt at once.
bool alt_alone(std::uint32_t state) { return alt(state) && !ctrl(state); }

bool is_modifier(std::uint16_t vk) {
  switch (vk) {
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
    case VK_LWIN:
    case VK_RWIN:
    case VK_CAPITAL:
    case VK_NUMLOCK:
    case VK_SCROLL:
    case VK_APPS:
      return true;
    default:
      return false;
  }
}

std::vector<int> scan(int code) {
  // Nothing at all, so that a 0 never goes out without a scan code after it.
  if (code == kNone) return {};
  return {0, code};
}

std::vector<int> special(const special_key& k, std::uint32_t state) {
  // With several modifiers down, Alt without Ctrl wins, then Ctrl, then Shift: Ctrl-Shift-F1 gives
  // 94, as Ctrl-F1 does.
  if (alt_alone(state)) return scan(k.alt);
  if (ctrl(state)) return scan(k.ctrl);
  if (shift(state)) return scan(k.shift);
  return scan(k.plain);
}

// Keys that have a character on the PC but are told by their virtual key.
std::vector<int> named(std::uint16_t vk, std::uint32_t state) {
  switch (vk) {
    case VK_ESCAPE:
      return {27};
    case VK_RETURN:
      if (alt_alone(state)) return {0, 28};
      return {ctrl(state) ? 10 : 13};
    case VK_BACK:
      if (alt_alone(state)) return {0, 14};
      return {ctrl(state) ? 127 : 8};
    case VK_TAB:
      if (ctrl(state)) return {0, 148};
      return shift(state) ? std::vector<int>{0, 15} : std::vector<int>{9};
    default:
      return {};
  }
}

// Virtual-key codes of letters and digits equal their ASCII capitals and digits, so Alt-Q takes
// entry 16 of the letters, which is 17 for W's neighbour at 22 and 16 for Q itself.
std::vector<int> alt_with(std::uint16_t vk) {
  if (vk >= 'A' && vk <= 'Z') return {0, kAltLetter[vk - 'A']};
  if (vk >= '0' && vk <= '9') return {0, kAltDigit[vk - '0']};
  return {};
}

std::vector<int> utf8_codes(char32_t c) {
  std::string bytes;
  utf8_append(bytes, c);
  std::vector<int> codes;
  // Through unsigned char, since a plain char may be signed: byte 0xC3 must give 195, not -61.
  for (const char b : bytes) codes.push_back(static_cast<unsigned char>(b));
  return codes;
}

}  // namespace

std::vector<int> key_translator::codes(const key_record& key) {
  if (is_modifier(key.virtual_key)) return {};
  for (const special_key& k : kSpecialKeys) {
    // Returned even when empty, so Alt with VK_CLEAR ends here with no codes.
    if (k.virtual_key == key.virtual_key) return special(k, key.control_state);
  }
  if (std::vector<int> n = named(key.virtual_key, key.control_state); !n.empty()) return n;
  if (alt_alone(key.control_state)) {
    if (std::vector<int> a = alt_with(key.virtual_key); !a.empty()) return a;
  }
  const char32_t c = key.character;
  if (c >= 0xD800 && c <= 0xDBFF) {
    high_surrogate_ = key.character;
    return {};
  }
  if (c >= 0xDC00 && c <= 0xDFFF) {
    const char32_t high = high_surrogate_;
    high_surrogate_ = 0;
    if (high == 0) return {};
    // Each half carries ten bits: 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
    return utf8_codes(0x10000 + ((high - 0xD800) << 10) + (c - 0xDC00));
  }
  if (c == 0) return {};
  return utf8_codes(c);
}

}  // namespace leap::win32
