// The value of one key press, as the list menu sees it: Enter, Escape, the
// cursor and function keys, and typed characters, told apart without the
// menu knowing about character codes and scan codes (read_key in menu/ makes
// them).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace leap {

// The 26 alternatives, numbered in declaration order from 1. `break_` and
// `char_` carry a trailing underscore because their plain names are C++
// keywords.
enum class key_kind : std::uint8_t {
  cr = 1,
  esc,
  break_,
  tab,
  btab,
  del,
  bdel,
  ctrlbdel,
  ins,
  end,
  home,
  fkey,
  up,
  down,
  left,
  right,
  ctrlleft,
  ctrlright,
  ctrlend,
  ctrlhome,
  pgup,
  pgdn,
  ctrlpgup,
  ctrlpgdn,
  char_,
  otherspec,
};

class key {
 public:
  // A key that carries nothing (every kind but fkey and char_).
  constexpr key(key_kind kind) : kind_(kind) {}  // NOLINT: implicit on purpose, `key k = up;`

  // Function key 1-30: F1-F10, Shift-F1 to Shift-F10, Ctrl-F1 to Ctrl-F10.
  static key function(int number);
  // A typed character: one byte on the PC; on POSIX one whole UTF-8
  // character (at most 4 bytes, longer input is cut).
  static key character(std::string_view bytes);

  key_kind kind() const { return kind_; }
  // The function key's number; 0 for any other kind.
  int function_number() const { return number_; }
  // The character's bytes; empty for any other kind.
  std::string_view text() const { return {bytes_.data(), size_}; }

  friend bool operator==(const key& a, const key& b) {
    return a.kind_ == b.kind_ && a.number_ == b.number_ && a.text() == b.text();
  }

 private:
  key_kind kind_;
  std::uint8_t number_ = 0;
  std::uint8_t size_ = 0;
  std::array<char, 4> bytes_{};
};

// A readable name for tests and messages: "Enter", "Up", "F10", "Shift-F1",
// "Ctrl-F10", "char 'a'", "char 0x84".
std::string key_name(const key& k);

}  // namespace leap
