// Console key records turned into the PC's keyboard codes: a key with a
// character is that character (its UTF-8 bytes), a key without one is 0
// followed by the PC's scan code, with Shift, Ctrl and Alt giving the PC's
// extended codes (F1: 0, 59; Shift-F1: 0, 84; Ctrl-F1: 0, 94; Alt-F1: 0, 104;
// Ctrl-Left: 0, 115; Alt-X: 0, 45; Shift-Tab: 0, 15). Keys are told by their
// virtual-key code, not their character: some consoles give Esc character 0.
#pragma once

#include <cstdint>
#include <vector>

namespace leap::win32 {

// What a key-down record of ReadConsoleInputW says.
struct key_record {
  std::uint16_t virtual_key = 0;    // VK_...
  char16_t character = 0;           // uChar.UnicodeChar; 0 for none
  std::uint32_t control_state = 0;  // dwControlKeyState
};

// Turns key records into codes. A character beyond the Basic Multilingual
// Plane arrives as two records (its surrogates); the first is held until the
// second comes.
class key_translator {
 public:
  // The codes the key gives, in order; none for a modifier key alone or a
  // key the PC has no code for.
  std::vector<int> codes(const key_record& key);

 private:
  char16_t high_surrogate_ = 0;
};

}  // namespace leap::win32
