/*
 * Builds the two kinds of key that carry data, a function key's number and a character's bytes,
 * and turns any key into readable text. The naming picks by kind: those two get names computed
 * from their data, the others a fixed name from a table.
 */
#include "menu/key.h"

#include <algorithm>
#include <cstdio>

namespace leap {

key key::function(int number) {
  key k(key_kind::function);
  k.number_ = static_cast<std::uint8_t>(number);
  return k;
}

key key::character(std::string_view bytes) {
  key k(key_kind::character);
  // Cut to the array's four bytes, so the copy below stays inside it; size_ then bounds what
  // text() returns and what == compares.
  k.size_ = static_cast<std::uint8_t>(std::min(bytes.size(), k.bytes_.size()));
  std::copy_n(bytes.begin(), k.size_, k.bytes_.begin());
  return k;
}

namespace {

std::string function_key_name(int number) {
  static constexpr const char* kPrefixes[] = {"", "Shift-", "Ctrl-"};
  // Keeps the prefix index below within 0 to 2; a function key made from its kind alone has number
  // 0 and reads "F?0".
  if (number < 1 || number > 30) return "F?" + std::to_string(number);
  // Ten keys to a prefix: 10 gives "F10", 11 gives "Shift-F1" and 30 gives "Ctrl-F10".
  return kPrefixes[(number - 1) / 10] + ("F" + std::to_string((number - 1) % 10 + 1));
}

std::string character_name(std::string_view text) {
  // Only a single byte from 0x20 to 0x7e is shown as itself; control codes and multi-byte
  // characters are spelled in hex, é in UTF-8 as "char 0xc3 0xa9".
  const bool printable = text.size() == 1 && text[0] >= 0x20 && text[0] < 0x7f;
  if (printable) return "char '" + std::string(text) + "'";
  std::string name = "char";
  // Unsigned, so that a byte above 0x7f is not sign-extended and prints as two digits.
  for (unsigned char byte : text) {
    char hex[8];
    std::snprintf(hex, sizeof hex, " 0x%02x", byte);
    name += hex;
  }
  return name;
}

}  // namespace

std::string key_name(const key& k) {
  // Indexed by the value of key_kind, so the order must follow the enum; the empty entry fills
  // index 0, since enter is 1. The entries for function and character are not returned but keep
  // the later ones in place, such as "Up" at 13.
  static constexpr const char* kNames[] = {"",
                                           "Enter",
                                           "Esc",
                                           "Ctrl-C",
                                           "Tab",
                                           "Shift-Tab",
                                           "Delete",
                                           "Backspace",
                                           "Ctrl-Backspace",
                                           "Insert",
                                           "End",
                                           "Home",
                                           "function key",
                                           "Up",
                                           "Down",
                                           "Left",
                                           "Right",
                                           "Ctrl-Left",
                                           "Ctrl-Right",
                                           "Ctrl-End",
                                           "Ctrl-Home",
                                           "PageUp",
                                           "PageDown",
                                           "Ctrl-PageUp",
                                           "Ctrl-PageDown",
                                           "char",
                                           "other special key",
                                           "Redraw"};
  switch (k.kind()) {
    case key_kind::function:
      return function_key_name(k.function_number());
    case key_kind::character:
      return character_name(k.text());
    default:
      return kNames[static_cast<int>(k.kind())];
  }
}

}  // namespace leap
