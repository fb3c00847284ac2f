#include "posix/terminal/terminal_display.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>

#include "posix/io/write_fully.h"
#include "posix/signals/interrupt.h"
#include "posix/signals/terminal_guard.h"
#include "posix/terminal/locale_charset.h"
#include "posix/terminal/terminal_keyboard.h"
#include "posix/terminal/terminal_keys.h"
#include "posix/terminal/terminal_render.h"
#include "window/inline_output.h"
#include "window/utf8_glyphs.h"

namespace leap::posix {

namespace {

using std::chrono::milliseconds;

// How long the terminal may take to answer a cursor query.
constexpr milliseconds kCursorReportWait{200};

constexpr std::string_view kShowCursor = "\x1b[?25h";
// Around a text written elsewhere on the screen: the cursor goes back after it.
constexpr std::string_view kSaveCursor = "\0337";
constexpr std::string_view kRestoreCursor = "\0338";
// The key that asks for the screen to be drawn anew, as in most terminal programs.
constexpr int kCtrlL = 12;
constexpr std::string_view kNormalColours = "\x1b[0m";

// Raw mode for reading keys: no line editing, no echo, no flow control and
// no CR-to-NL translation; signals stay on, so Ctrl-C and Ctrl-Z reach the
// handlers.
termios raw_modes(const termios& found) {
  termios raw = found;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | IEXTEN);
  raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  return raw;
}

class terminal_display final : public display {
 public:
  explicit terminal_display(int fd);
  ~terminal_display() override;

  extent size() override;
  glyph next_glyph(std::string_view text) const override { return utf8_next_glyph(text); }
  frame_glyphs frame() const override { return {"┌", "┐", "└", "┘", "─", "│"}; }
  // The ellipsis, or a character any terminal has where it cannot show UTF-8.
  std::string_view cut_mark() const override { return utf8_ ? "…" : "<"; }
  bool fits_windows_to_screen() const override { return true; }
  std::string_view why_no_windows() const override { return why_no_windows_; }
  screen_cells* base_screen() override { return nullptr; }

  // inline_output makes the text safe for the terminal itself, a progress
  // line only when it is sent.
  void write_inline(std::string_view text) override { inline_.write(text, columns_); }
  bool progress_line_due() override { return inline_.progress_due(); }
  position inline_cursor() override;
  void move_inline_cursor(position at) override;
  void write_inline_at(position at, std::string_view text) override;
  void write_report(std::string_view text) override;
  void flush() override { inline_.flush(); }
  void end_inline_line() override { inline_.finish(); }

  screen_cells& begin_windows() override;
  screen_cells& renew_windows() override;
  void show(const screen_cells& grid) override;
  void end_windows() override;
  int get_char() override;

 private:
  class raw_scope;

  void send(std::string_view bytes) { write_fully(fd_, bytes); }
  void set_raw(bool raw);
  bool on_wake();
  void guard_progress_line(bool stands);

  int fd_;  // the terminal, or -1
  termios found_{};
  bool raw_ = false;
  bool utf8_;
  bool moves_cursor_ = true;  // false: no escape sequence may be sent
  std::string why_no_windows_;
  bool scan_code_next_ = false;  // get_char gave 0: the next code is a scan code
  int columns_ = 0;
  std::optional<terminal_keyboard> keyboard_;
  inline_output inline_;
  terminal_renderer renderer_;
  std::string enter_screen_;
  // The normal screen as the windows found it: default colours, the cursor shown.
  std::string leave_windows_;
  bool in_windows_ = false;
  screen_cells grid_;
  const screen_cells* shown_grid_ = nullptr;
};

class terminal_display::raw_scope {
 public:
  explicit raw_scope(terminal_display& t) : t_(t), was_raw_(t.raw_) { t_.set_raw(true); }
  ~raw_scope() { t_.set_raw(was_raw_); }

 private:
  terminal_display& t_;
  bool was_raw_;
};

terminal_display::terminal_display(int fd)
    : fd_(fd),
      utf8_(locale_is_utf8()),
      inline_(
          [out = fd >= 0 ? fd : STDERR_FILENO](std::string_view text) { write_fully(out, text); },
          fd >= 0 ? inline_style::ansi : inline_style::no_terminal),
      renderer_(utf8_) {
  install_interrupt_handlers();
  if (fd_ < 0) return;
  tcgetattr(fd_, &found_);
  terminal_guard::attach(fd_, found_);
  const char* term = std::getenv("TERM");
  key_table keys = load_key_table(term, fd_);
  moves_cursor_ = terminal_moves_cursor(term);
  if (!moves_cursor_) {
    inline_.set_style(inline_style::plain);
    why_no_windows_ = "the terminal (TERM=" + std::string(term != nullptr ? term : "") +
                      ") cannot move its cursor; a text that only one directory contains "
                      "changes there without the list, and leap --list TEXT prints the matches";
  }
  if (found_.c_cc[VERASE] != _POSIX_VDISABLE) keys.erase = found_.c_cc[VERASE];
  keyboard_.emplace(fd_, std::move(keys), [this] { return on_wake(); });
  enter_screen_ = terminfo_string("smcup", "\x1b[?1049h");
  leave_windows_ = std::string(kNormalColours) + terminfo_string("rmcup", "\x1b[?1049l") +
                   std::string(kShowCursor);
  columns_ = size().cols;
  inline_.watch_progress_line([this](bool stands) { guard_progress_line(stands); });
}

terminal_display::~terminal_display() {
  inline_.finish();
  if (fd_ < 0) return;
  if (in_windows_) end_windows();
  set_raw(false);
  terminal_guard::detach();
  close(fd_);
}

extent terminal_display::size() {
  if (fd_ < 0) return {0, 0};
  winsize ws{};
  // A terminal that reports no size (a serial console, some container
  // terminals) is taken as the common 24 x 80.
  if (ioctl(fd_, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0) return {24, 80};
  return bounded_screen({ws.ws_row, ws.ws_col});
}

void terminal_display::set_raw(bool raw) {
  if (fd_ < 0 || raw == raw_) return;
  const termios modes = raw ? raw_modes(found_) : found_;
  terminal_guard::set_modes(raw ? &modes : nullptr);
  tcsetattr(fd_, TCSADRAIN, &modes);
  raw_ = raw;
}

position terminal_display::inline_cursor() {
  inline_.flush();
  const extent screen = size();
  const position unknown{screen.rows > 0 ? screen.rows - 1 : 0, 0};
  if (fd_ < 0 || !keyboard_ || !moves_cursor_) return unknown;
  raw_scope raw(*this);  // the answer must not echo
  return keyboard_->ask_cursor(kCursorReportWait).value_or(unknown);
}

void terminal_display::move_inline_cursor(position at) {
  inline_.flush();
  if (fd_ < 0 || !moves_cursor_) return;
  send(cursor_to(at));
}

void terminal_display::write_inline_at(position at, std::string_view text) {
  inline_.flush();
  if (fd_ < 0 || !moves_cursor_) return;
  std::string bytes = std::string(kSaveCursor) + cursor_to(at);
  bytes.append(text).append(kRestoreCursor);
  send(bytes);
}

void terminal_display::write_report(std::string_view text) {
  // The progress line goes; where it stood, the report starts on a row of
  // its own. Elsewhere on a terminal it starts on a new line, whatever the
  // cursor stands on; in a file it is just its lines.
  const bool at_line_start = inline_.finish();
  std::string report = isatty(STDERR_FILENO) && !at_line_start ? "\n" : "";
  report.append(text);
  write_fully(STDERR_FILENO, report);
}

screen_cells& terminal_display::begin_windows() {
  inline_.flush();
  grid_ = screen_cells::blank(size(), 7);
  set_raw(true);
  terminal_guard::set_screen_sequences(enter_screen_, leave_windows_);
  send(enter_screen_);
  renderer_.invalidate();
  in_windows_ = true;
  return grid_;
}

screen_cells& terminal_display::renew_windows() {
  grid_ = screen_cells::blank(size(), 7);
  renderer_.invalidate();
  return grid_;
}

void terminal_display::show(const screen_cells& grid) {
  shown_grid_ = &grid;
  send(renderer_.render(grid, size()));
}

void terminal_display::end_windows() {
  if (!in_windows_) return;
  send(leave_windows_);
  terminal_guard::set_screen_sequences("", "");
  set_raw(false);
  in_windows_ = false;
  shown_grid_ = nullptr;
}

// A signal that ends the run clears a progress line left standing, as the
// normal end does: the handlers get the bytes for it whenever one may stand.
void terminal_display::guard_progress_line(bool stands) {
  std::string clear;
  if (stands && moves_cursor_) {
    clear = "\r\x1b[K";  // from the row's start, should the line have been cut off mid-way
  } else if (stands) {
    // Blanks over the widest a progress line can be, as many as the handlers keep.
    const int most = static_cast<int>(terminal_guard::kSequenceCapacity) - 2;
    const int blanks = std::clamp(columns_ - 1, 0, most);
    clear = "\r" + std::string(static_cast<std::size_t>(blanks), ' ') + "\r";
  }
  terminal_guard::set_progress_clear(clear);
}

// A resize while windows are shown ends the wait for a key, so that their
// owner lays them out again for the new size; after a resume the same
// windows are drawn again.
bool terminal_display::on_wake() {
  const bool resized = terminal_guard::take_resized();
  const bool resumed = terminal_guard::take_resumed();
  if (resized) columns_ = size().cols;
  if (!in_windows_) return false;
  if (resized) return true;
  if (resumed && shown_grid_ != nullptr) {
    renderer_.invalidate();
    show(*shown_grid_);
  }
  return false;
}

int terminal_display::get_char() {
  inline_.flush();
  // There is no keyboard without a terminal: as if it had hung up.
  if (fd_ < 0 || !keyboard_) end_as_interrupted(SIGHUP);
  raw_scope raw(*this);
  const int code = keyboard_->get_char();
  if (code == terminal_keyboard::kWoken) return kRedraw;
  const bool scan_code = scan_code_next_;
  scan_code_next_ = !scan_code && code == 0;
  if (!scan_code && code == kCtrlL && in_windows_) return kRedraw;
  return code;
}

}  // namespace

std::unique_ptr<display> open_terminal_display() {
  const int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  return std::make_unique<terminal_display>(fd);
}

}  // namespace leap::posix
