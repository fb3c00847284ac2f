// Text written at the console's cursor with no window open, coalesced so
// that a walk writing a progress line ("Searching..PATH\r") per directory
// costs little: the console gets new text at most every 30 ms or so, and a
// progress line that a newer one replaces before then is never sent.
//
// A progress line is kept to its one row: cut to the console's width less
// one column and padded with blanks to it, so that a path wider than the
// console cannot wrap onto the rows below and a shorter line leaves nothing
// of a longer one; text written over it afterwards (other than a new line)
// blanks the row first.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

namespace leap::windows {

class inline_text {
 public:
  using clock = std::chrono::steady_clock;
  static constexpr clock::duration kInterval = std::chrono::milliseconds(30);

  // `send` gets the text to write at the cursor.
  explicit inline_text(std::function<void(std::string_view)> send) : send_(std::move(send)) {}

  // `columns` is the console's width (0: unknown, lines go as written).
  void write(std::string_view text, int columns, clock::time_point now = clock::now());
  void flush();

 private:
  std::string one_row(std::string_view line, int columns) const;

  std::function<void(std::string_view)> send_;
  std::string pending_;
  std::size_t progress_at_ = std::string::npos;  // where a pending progress line starts
  bool after_progress_ = false;
  int columns_ = 0;
  clock::time_point last_sent_{};
};

}  // namespace leap::windows
