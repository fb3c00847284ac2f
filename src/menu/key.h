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

// The kinds of key press the menu tells apart, in the order of the PC
// program's key type (Enter first, any other special key last); key_name()
// gives each a readable name.
enum class key_kind : std::uint8_t {
  enter = 1,
  esc,
  ctrl_c,  // the PC's break key value: character code 3
  tab,
  shift_tab,
  del,
  backspace,
  ctrl_backspace,
  insert,
  end,
  home,
  function,  // F1-F10, Shift-F1 to Shift-F10, Ctrl-F1 to Ctrl-F10: numbered 1-30
  up,
  down,
  left,
  right,
  ctrl_left,
  ctrl_right,
  ctrl_end,
  ctrl_home,
  page_up,
  page_down,
  ctrl_page_up,
  ctrl_page_down,
  character,  // a key with a character code
  other,      // any other key without a character code
  redraw,     // no key: the screen changed size or is to be drawn anew (a terminal's)
};

class key {
 public:
  // A key that carries nothing (every kind but function and character).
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
