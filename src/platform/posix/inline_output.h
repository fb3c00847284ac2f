// Text written at a terminal's cursor with no window open, coalesced so that
// a walk writing a progress line per directory (a million of them) costs
// little: the terminal gets new text at most every 30 ms or so, and a
// pending progress line ("...\r") that the next one fully covers is replaced
// by it rather than sent. flush() sends whatever is pending, so the screen
// always ends up as if every line had been written.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace leap::posix {

class inline_output {
 public:
  using clock = std::chrono::steady_clock;
  static constexpr clock::duration kInterval = std::chrono::milliseconds(30);

  // `fd` is where the text goes (the terminal, or standard error without
  // one); `columns` is asked for the width at which the terminal wraps.
  explicit inline_output(int fd) : fd_(fd) {}
  ~inline_output() { flush(); }
  inline_output(const inline_output&) = delete;
  inline_output& operator=(const inline_output&) = delete;

  void write(std::string_view text, int columns, clock::time_point now = clock::now());
  void flush();

  // For tests: what has not been sent yet.
  const std::string& pending() const { return pending_; }

 private:
  int fd_;
  std::string pending_;
  // The width of pending_ when it is one line that the next may replace
  // (0 when nothing is pending), else -1.
  int pending_width_ = 0;
  clock::time_point last_sent_{};
};

// Writes all of `bytes` to `fd`, retrying after interruptions; a terminal
// that has gone away takes nothing and is not an error here (reading keys
// from it ends the run).
void write_fully(int fd, std::string_view bytes);

}  // namespace leap::posix
