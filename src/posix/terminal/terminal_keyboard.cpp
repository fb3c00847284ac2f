#include "posix/terminal/terminal_keyboard.h"

#include <errno.h>
#include <signal.h>
#include <unistd.h>

#include "posix/io/wait_ready.h"
#include "posix/io/write_fully.h"
#include "posix/signals/interrupt.h"
#include "posix/signals/terminal_guard.h"
#include "posix/terminal/cursor_report.h"

namespace leap::posix {

namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

// How long a lone Esc waits for the rest of a sequence.
constexpr milliseconds kEscapeWait{25};

}  // namespace

terminal_keyboard::terminal_keyboard(int fd, key_table keys, std::function<bool()> on_wake)
    : fd_(fd), keys_(std::move(keys)), on_wake_(std::move(on_wake)) {}

int terminal_keyboard::get_char() {
  // Only with no code left over, so that a key's codes are never split.
  while (codes_.empty()) {
    if (woken_) {
      woken_ = false;
      return kWoken;
    }
    decode_next();
  }
  const int code = codes_.front();
  codes_.pop_front();
  return code;
}

std::optional<position> terminal_keyboard::ask_cursor(milliseconds patience) {
  write_fully(fd_, "\x1b[6n");
  const auto deadline = steady_clock::now() + patience;
  while (true) {
    if (std::optional<cursor_report> r = find_cursor_report(input_)) {
      input_.erase(r->start, r->length);
      return r->at;
    }
    const auto left = std::chrono::duration_cast<milliseconds>(deadline - steady_clock::now());
    if (left.count() <= 0 || !read_input(left)) break;
  }
  cursor_report_pending_ = true;
  return std::nullopt;
}

void terminal_keyboard::decode_next() {
  drop_late_cursor_report();
  if (input_.empty()) {
    read_input(std::nullopt);
    return;
  }
  decoded_key k = decode_key(input_, keys_, true);
  if (k.used == 0) {
    if (read_input(kEscapeWait)) return;  // more came: decode again
    k = decode_key(input_, keys_, false);
  }
  input_.erase(0, k.used);
  codes_.insert(codes_.end(), k.codes.begin(), k.codes.end());
}

bool terminal_keyboard::read_input(std::optional<milliseconds> timeout) {
  const auto deadline = steady_clock::now() + timeout.value_or(milliseconds(0));
  while (true) {
    int wait_ms = -1;  // no timeout: as long as it takes
    if (timeout) {
      const auto left = std::chrono::duration_cast<milliseconds>(deadline - steady_clock::now());
      if (left.count() <= 0) return false;
      wait_ms = static_cast<int>(left.count());
    }
    if (wait_once(wait_ms)) return true;
    // The wait for a key ends when a wake asks for it; a short wait for the
    // rest of a sequence or an answer goes on.
    if (!timeout && woken_) return false;
  }
}

// One wait: true when bytes arrived; false on a timeout, a signal or a wake.
bool terminal_keyboard::wait_once(int timeout_ms) {
  const readable ready = wait_readable(fd_, terminal_guard::wake_fd(), timeout_ms);
  if (ready.second) take_wake();
  if (!ready.first) return false;
  char bytes[4096];
  const ssize_t got = read(fd_, bytes, sizeof bytes);
  // A handler may have run since the wait (a resume from Ctrl-Z arrives with
  // the keys typed after it): draw again before those keys are acted on.
  take_wake();
  if (got > 0) {
    input_.append(bytes, static_cast<std::size_t>(got));
    return true;
  }
  if (got < 0 && (errno == EINTR || errno == EAGAIN)) return false;
  // End of file or an error: the terminal has hung up. Waiting on would spin
  // or hang, so the run ends as it does on SIGHUP.
  end_as_interrupted(SIGHUP);
}

void terminal_keyboard::take_wake() {
  const int wake = terminal_guard::wake_fd();
  if (wake < 0) return;
  char drain[64];
  bool woken = false;
  while (read(wake, drain, sizeof drain) > 0) woken = true;
  if (woken && on_wake_()) woken_ = true;
}

void terminal_keyboard::drop_late_cursor_report() {
  if (!cursor_report_pending_) return;
  if (std::optional<cursor_report> r = find_cursor_report(input_); r && r->start == 0) {
    input_.erase(0, r->length);
    cursor_report_pending_ = false;
  }
}

}  // namespace leap::posix
