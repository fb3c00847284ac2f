// Text written at a terminal's (or console's) cursor with no window open,
// coalesced so that
// a walk writing a progress line per directory (a million of them) costs
// little: the terminal gets new text at most every 30 ms or so, and a
// pending progress line ("...\r") that the next one replaces is not sent.
//
// On a terminal (a known width) a progress line is kept to its one row: cut
// to the width less one column, so that a path wider than the terminal
// cannot wrap and pile its tail up on the rows below, and followed by "clear
// to the end of the line" (on a terminal that knows no escape sequences,
// blanks), so that a shorter line leaves nothing of a longer one. Any text
// written after a progress line clears it first, and finish() clears one
// left standing: the progress line is gone from the screen when the run ends.
// A watcher hears whenever one may stand, for the end by a signal, which
// cannot call finish().
//
// Without a terminal (standard error, often a log file), of all the
// progress lines only the newest is kept, and written as one whole line cut
// to 80 columns when other text follows it or the output is flushed.
//
// A progress line is written text that ends with one "\r" and holds no
// other control character. The text comes as the program made it: whatever
// in it came from outside (a directory name) was made safe by its writer
// (text/terminal_safe.h), so that a name cannot turn a progress line into
// ordinary text, nor move the cursor.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

namespace leap {

// Where the text goes and what it may contain.
enum class inline_style {
  ansi,         // a terminal that knows the ANSI sequences (erase to the end of the line)
  plain,        // a terminal that knows none (TERM=dumb): blanks and "\r" only
  no_terminal,  // standard error, most often a file: whole lines
};

class inline_output {
 public:
  using clock = std::chrono::steady_clock;
  static constexpr clock::duration kInterval = std::chrono::milliseconds(30);
  // The width a progress line is cut to without a terminal.
  static constexpr int kColumnsWithoutTerminal = 80;

  // `send` writes the text where it goes (the terminal, or standard error
  // without one).
  inline_output(std::function<void(std::string_view)> send, inline_style style)
      : send_(std::move(send)), style_(style) {}
  ~inline_output() { flush(); }
  inline_output(const inline_output&) = delete;
  inline_output& operator=(const inline_output&) = delete;

  // For a terminal found to know no escape sequences once its terminfo
  // entry is read, before anything is written.
  void set_style(inline_style style) { style_ = style; }

  // `columns` is the width at which the terminal wraps (unused without one).
  void write(std::string_view text, int columns, clock::time_point now = clock::now());
  // Whether a progress line written at `now` would be sent before the next
  // one replaced it: the interval since the last sending is over.
  bool progress_due(clock::time_point now = clock::now()) const {
    return now - last_sent_ >= kInterval;
  }
  // Sends whatever is pending, the newest progress line included.
  void flush();
  // Flushes and clears a progress line left standing on a terminal; whether
  // it did, leaving the cursor at the start of an empty row.
  bool finish();

  // Tells `watcher` when a progress line may stand on the terminal: true
  // just before bytes that end with one are sent, false just after bytes
  // that leave none. Whoever must clear it at an end it does not see (a
  // signal) thus always knows of one that shows.
  void watch_progress_line(std::function<void(bool stands)> watcher) {
    watcher_ = std::move(watcher);
  }

  // For tests: what has not been sent yet.
  const std::string& pending() {
    take_newest_progress();
    return pending_;
  }

 private:
  // Puts the newest progress line, held as it was written, where it goes
  // next: cut only now, as most are replaced by the next one before
  // anything is sent.
  void take_newest_progress();
  void write_progress(std::string_view line, int columns);
  // Where a progress line stands on a terminal, the bytes that blank it.
  void clear_progress();
  void release_held_progress();
  void send();
  void note_progress_standing(bool stands);

  std::function<void(std::string_view)> send_;
  inline_style style_;
  std::string pending_;
  // Where the progress line that ends pending_ starts, if one does.
  std::size_t progress_at_ = std::string::npos;
  bool after_progress_ = false;  // the last text written was a progress line
  int progress_width_ = 0;       // the cells it takes on the terminal
  std::string held_progress_;    // without a terminal: the newest, not yet written
  // The newest progress line as written (its "\r" left off), not yet cut
  // or put in pending_; with the width it was written for.
  std::string newest_progress_;
  bool has_newest_progress_ = false;
  int newest_columns_ = 0;
  clock::time_point last_sent_{};
  bool progress_stands_ = false;  // as the watcher was last told
  std::function<void(bool)> watcher_;
};

}  // namespace leap
