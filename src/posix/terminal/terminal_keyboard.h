// Reading the terminal's keyboard: bytes from the terminal, decoded into the
// PC's character codes (terminal_keys.h) one key at a time, with the short
// wait that tells a lone Esc from the start of a sequence, and the cursor
// position query whose answer arrives in the same stream as the keys.
//
// The caller puts the terminal in raw mode around these calls.
#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <optional>
#include <string>

#include "posix/terminal/terminal_keys.h"
#include "window/screen_cells.h"

namespace leap::posix {

class terminal_keyboard {
 public:
  // `on_wake` runs when a signal handler wakes the reader (a resize, a
  // resume after Ctrl-Z), so the screen can be drawn again while waiting;
  // it returns whether the wait for a key is to end there.
  terminal_keyboard(int fd, key_table keys, std::function<bool()> on_wake);

  // What get_char gives, between keys, after on_wake asked to end the wait.
  static constexpr int kWoken = -1;

  // The next character code; a key without one gives 0 and then its scan
  // code; kWoken once, before the next key, after on_wake returned true. A
  // terminal that hangs up ends the run as SIGHUP does.
  int get_char();

  // Asks the terminal where its cursor is; nullopt when it does not answer
  // in time. Keys typed meanwhile stay for get_char.
  std::optional<position> ask_cursor(std::chrono::milliseconds patience);

 private:
  void decode_next();
  // Waits up to `timeout` (without one, until input comes or a wake ends the wait) and reads what
  // arrives; whether anything did.
  bool read_input(std::optional<std::chrono::milliseconds> timeout);
  bool wait_once(int timeout_ms);
  // Runs on_wake if a handler asked for it.
  void take_wake();
  void drop_late_cursor_report();

  int fd_;
  key_table keys_;
  std::function<bool()> on_wake_;
  bool woken_ = false;  // on_wake asked to end the wait for a key
  std::string input_;   // bytes not decoded yet
  std::deque<int> codes_;
  bool cursor_report_pending_ = false;  // a query went unanswered: its late answer is no key
};

}  // namespace leap::posix
