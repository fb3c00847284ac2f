/*
 * Turns the codes of get_char into key values. The first code decides the route: the redraw signal
 * ends it at once, a 0 leads to a second code looked up as a scan code, a few control codes name
 * keys directly, and the rest begin a typed character. A key's remaining codes are read before it
 * is returned, so that the next call starts on a new key.
 */
#include "menu/read_key.h"

#include <string>

#include "window/scan_codes.h"

namespace leap {

key read_key(window_layer& screen, const charset& chars) {
  const int code = screen.get_char();
  // Compared before the mask below, which keeps only the low eight bits and could make the signal
  // look like an ordinary key.
  if (code == kRedraw) return key_kind::redraw;
  return key_from_code(screen, chars, code & 0xff);
}

namespace {

// A typed character, with the rest of its bytes where the character set
// takes more than one byte for it.
key typed_character(window_layer& screen, const charset& chars, int code) {
  std::string bytes(1, static_cast<char>(code));
  // The first byte alone fixes the length, so a two-byte character costs one more get_char and a
  // one-byte character none.
  while (bytes.size() < chars.typed_character_length(static_cast<unsigned char>(code))) {
    bytes += static_cast<char>(screen.get_char());
  }
  return key::character(bytes);
}

}  // namespace

key key_from_code(window_layer& screen, const charset& chars, int code) {
  switch (code) {
    case 0:
      // The scan code is taken even when no key matches it; left unread, it would pass for a typed
      // character on the next call.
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
      // Control codes not listed above also arrive here and become characters.
      return typed_character(screen, chars, code);
  }
}

key key_from_scan(int scan) {
  switch (scan) {
    case scan_code::shift_tab:
      return key_kind::shift_tab;
    case scan_code::del:
      return key_kind::del;
    case scan_code::insert:
      return key_kind::insert;
    case scan_code::up:
      return key_kind::up;
    case scan_code::down:
      return key_kind::down;
    case scan_code::left:
      return key_kind::left;
    case scan_code::right:
      return key_kind::right;
    case scan_code::page_up:
      return key_kind::page_up;
    case scan_code::page_down:
      return key_kind::page_down;
    case scan_code::end:
      return key_kind::end;
    case scan_code::home:
      return key_kind::home;
    case scan_code::ctrl_left:
      return key_kind::ctrl_left;
    case scan_code::ctrl_right:
      return key_kind::ctrl_right;
    case scan_code::ctrl_end:
      return key_kind::ctrl_end;
    case scan_code::ctrl_page_down:
      return key_kind::ctrl_page_down;
    case scan_code::ctrl_home:
      return key_kind::ctrl_home;
    case scan_code::ctrl_page_up:
      return key_kind::ctrl_page_up;
    default:
      break;
  }
  // F1-F10 are function keys 1-10; Shift-F1 to Ctrl-F10 follow on as 11-30.
  if (scan >= scan_code::f1 && scan <= scan_code::f10)
    return key::function(scan - scan_code::f1 + 1);
  // One subtraction serves the whole range, so these scan codes must be consecutive: the fourth,
  // at offset 3, gives 14.
  if (scan >= scan_code::shift_f1 && scan <= scan_code::ctrl_f10) {
    return key::function(scan - scan_code::shift_f1 + 11);
  }
  // An unknown scan code is still a key value, which handle_menu_key ignores.
  return key_kind::other;
}

}  // namespace leap
