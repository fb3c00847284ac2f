// Runs a command line in a pseudo-terminal of a given size and reads its
// screen back through a terminal emulator (libvterm): the cells, their
// colours, the cursor, the terminal's modes and the exit status. For
// end-to-end tests of anything that draws on a terminal.
//
//   pty_terminal t({LEAP_BINARY, "src"});  // 24 x 80, TERM=xterm-256color, LANG=C.UTF-8
//   ASSERT_TRUE(t.wait_for_text("Select directory"));
//   t.send("\x1b[B\r");
//   EXPECT_EQ(t.wait_exit(), 0);
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace leap::test_support {

struct pty_options {
  int rows = 24;
  int cols = 80;
  // Variables set for the command ("NAME=value"), over the test's own
  // environment (or over nothing, with inherit_environment false).
  std::vector<std::string> environment = {"TERM=xterm-256color", "LANG=C.UTF-8"};
  bool inherit_environment = true;
  std::string working_directory;  // empty: the test's own
  // Whether the terminal answers queries (the cursor position); a terminal
  // that never answers shows how the command copes.
  bool answers_queries = true;
  // A terminal that lies: the bytes it sends as its answer to every query
  // instead of the emulator's own (empty: the true answer), and the size it
  // reports to the command (-1: the emulator's rows and columns).
  std::string query_answer;
  int reported_rows = -1;
  int reported_cols = -1;
};

// One cell as the terminal shows it.
struct shown_cell {
  std::string text;  // UTF-8; "" for the second half of a wide character
  int width = 1;
  int foreground = -1;  // -1 the terminal's default, else the colour index 0-15
  int background = -1;
  bool reverse = false;
  bool bold = false;
  bool blink = false;
};

class pty_terminal {
 public:
  using duration = std::chrono::milliseconds;
  static constexpr duration kPatience{10000};

  pty_terminal(const std::vector<std::string>& command_line, pty_options options = {});
  ~pty_terminal();  // kills the command if it still runs
  pty_terminal(const pty_terminal&) = delete;
  pty_terminal& operator=(const pty_terminal&) = delete;

  // Types bytes at the terminal.
  void send(std::string_view bytes);
  // Sends a signal to the command.
  void signal(int signal_number);
  // Changes the terminal's size (the command gets SIGWINCH).
  void resize(int rows, int cols);
  // Closes the terminal: the command sees it hang up.
  void hang_up();

  // Reads the command's output until `ready` holds (checked after every
  // read), the command has exited and all its output is read, or the time is
  // up. Returns whether `ready` holds.
  bool wait_until(const std::function<bool()>& ready, duration timeout = kPatience);
  bool wait_for_text(std::string_view text, duration timeout = kPatience);
  // Waits for the command to end; its exit status, 128 + the signal number
  // when a signal ended it, or nullopt when it still runs after `timeout`.
  std::optional<int> wait_exit(duration timeout = kPatience);
  bool exited() const { return status_.has_value(); }
  // Waits until the command has stopped (after Ctrl-Z or SIGTSTP); whether it did.
  bool wait_stopped(duration timeout = kPatience);

  int rows() const { return rows_; }
  int cols() const { return cols_; }
  shown_cell cell(int row, int col) const;
  std::string row_text(int row) const;  // trailing blanks removed
  std::string screen_text() const;      // every row, each ended by "\n"
  bool shows(std::string_view text) const;
  struct cursor_state {
    int row = 0, col = 0;
    bool visible = true;
  };
  cursor_state cursor() const { return cursor_; }
  bool alternate_screen() const { return alternate_screen_; }
  // The terminal's modes (termios) now, as the command left or set them.
  termios modes() const;
  // The modes the terminal had before the command started: what it must
  // leave behind. (Read after the start, the command may already have
  // changed them.)
  const termios& initial_modes() const { return initial_modes_; }
  // Every byte the command wrote.
  const std::string& output() const { return output_; }

 private:
  static int on_output(const char* bytes, std::size_t length, void* self);
  static int on_move_cursor(int row, int col, int visible, void* self);
  static int on_terminal_property(int property, const void* value, void* self);
  void read_available(duration timeout);
  void reap(bool block);

  int master_ = -1;
  int slave_ = -1;  // kept open so that the modes can be read after the command ends
  termios initial_modes_{};
  pid_t pid_ = -1;
  std::optional<int> status_;
  int rows_, cols_;
  VTerm* vterm_ = nullptr;
  VTermScreen* screen_ = nullptr;
  cursor_state cursor_;
  bool alternate_screen_ = false;
  bool answers_queries_;
  std::string query_answer_;
  std::string output_;
};

// Whether two sets of terminal modes are the same in every field a program
// might change.
bool same_modes(const termios& a, const termios& b);

}  // namespace leap::test_support
