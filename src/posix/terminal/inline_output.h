// Text written at a terminal's cursor with no window open, coalesced so that
// a walk writing a progress line per directory (a million of them) costs
// little: the terminal gets new text at most every 30 ms or so, and a
// pending progress line ("...\r") that the next one replaces is not sent.
// flush() sends whatever is pending.
//
// On a terminal (a known width) a progress line is kept to its one row: cut
// to the width less one column and followed by "clear to the end of the
// line", so that a path wider than the terminal cannot wrap and pile its
// tail up on the rows below, a shorter line leaves nothing of a longer one,
// and text written over it afterwards (other than a new line) clears it
// first. Without a terminal (standard error, often a log file) the text goes
// as written, but of the progress lines only those that stand when the text
// is sent, so a walk of a million directories writes a few hundred of them.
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
  void write_progress(std::string_view line, int columns);

  int fd_;
  std::string pending_;
  // Where the progress line that ends pending_ starts, if one does.
  std::size_t progress_at_ = std::string::npos;
  bool after_progress_ = false;  // the last text written was a progress line
  clock::time_point last_sent_{};
};

// Writes all of `bytes` to `fd`, retrying after interruptions; a terminal
// that has gone away takes nothing and is not an error here (reading keys
// from it ends the run).
void write_fully(int fd, std::string_view bytes);

}  // namespace leap::posix
