#include "menu/read_key.h"

#include <string>

namespace leap {

key read_key(window_layer& screen) {
  const int code = screen.get_char();
  if (code == kRedraw) return key_kind::redraw;
  return key_from_code(screen, code & 0xff);
}

namespace {

// A typed character, with the rest of its bytes where the screen's character
// set takes more than one byte for it.
key typed_character(window_layer& screen, int code) {
  std::string bytes(1, static_cast<char>(code));
  for (int more = screen.character_length(static_cast<unsigned char>(code)) - 1; more > 0; --more) {
    bytes += static_cast<char>(screen.get_char());
  }
  return key::character(bytes);
}

}  // namespace

key key_from_code(window_layer& screen, int code) {
  switch (code) {
    case 0:
      return key_from_scan(screen.get_char());
    case 13:
      return key_kind::enter;
    case 27:
      return key_kind::esc;
    case 3:
      return key_kind::ctrl_c;
    case 9:
      return key_kind::tab;
    case 8:
      return key_kind::backspace;
    case 127:
      return key_kind::ctrl_backspace;
    default:
      return typed_character(screen, code);
  }
}

key key_from_scan(int scan) {
  constexpr int kF1 = 59, kF10 = 68, kShiftF1 = 84, kCtrlF10 = 103;
  switch (scan) {
    case 15:
      return key_kind::shift_tab;
    case 83:
      return key_kind::del;
    case 82:
      return key_kind::insert;
    case 72:
      return key_kind::up;
    case 80:
      return key_kind::down;
    case 75:
      return key_kind::left;
    case 77:
      return key_kind::right;
    case 73:
      return key_kind::page_up;
    case 81:
      return key_kind::page_down;
    case 79:
      return key_kind::end;
    case 71:
      return key_kind::home;
    case 115:
      return key_kind::ctrl_left;
    case 116:
      return key_kind::ctrl_right;
    case 117:
      return key_kind::ctrl_end;
    case 118:
      return key_kind::ctrl_page_down;
    case 119:
      return key_kind::ctrl_home;
    case 132:
      return key_kind::ctrl_page_up;
    default:
      break;
  }
  if (scan >= kF1 && scan <= kF10) return key::function(scan - 58);
  if (scan >= kShiftF1 && scan <= kCtrlF10) return key::function(scan - 73);
  return key_kind::other;
}

}  // namespace leap
