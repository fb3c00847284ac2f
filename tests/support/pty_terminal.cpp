#include "support/pty_terminal.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

// openpty and login_tty: <pty.h> and <utmp.h> with glibc, <util.h> on macOS.
#if __has_include(<pty.h>)
#include <pty.h>
#include <utmp.h>
#else
#include <util.h>
#endif

#include <cstring>
#include <stdexcept>

#include "posix/io/wait_ready.h"

extern char** environ;

namespace leap::test_support {

namespace {

// U+2502, for example, takes the three-byte branch and gives E2 94 82.
std::string utf8_of(uint32_t cp) {
  std::string s;
  if (cp < 0x80) {
    s += static_cast<char>(cp);
  } else if (cp < 0x800) {
    s += static_cast<char>(0xc0 | (cp >> 6));
    s += static_cast<char>(0x80 | (cp & 0x3f));
  } else if (cp < 0x10000) {
    s += static_cast<char>(0xe0 | (cp >> 12));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
    s += static_cast<char>(0x80 | (cp & 0x3f));
  } else {
    s += static_cast<char>(0xf0 | (cp >> 18));
    s += static_cast<char>(0x80 | ((cp >> 12) & 0x3f));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
    s += static_cast<char>(0x80 | (cp & 0x3f));
  }
  return s;
}

int colour_index(const VTermColor& c, bool foreground) {
  // Tested first because a default colour also carries an ordinary colour value, which would
  // otherwise be returned.
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&c) : VTERM_COLOR_IS_DEFAULT_BG(&c)) return -1;
  if (VTERM_COLOR_IS_INDEXED(&c)) return c.indexed.idx;
  return 1000 + (c.rgb.red << 16 | c.rgb.green << 8 | c.rgb.blue);  // never one of the 16
}

// An exit with 3 gives 3; death by SIGTERM (15) gives 143.
int status_of(int wait_status) {
  if (WIFEXITED(wait_status)) return WEXITSTATUS(wait_status);
  if (WIFSIGNALED(wait_status)) return 128 + WTERMSIG(wait_status);
  return -1;
}

[[noreturn]] void start_command(const std::vector<std::string>& command_line,
                                const pty_options& options) {
  std::vector<std::string> env;
  if (options.inherit_environment) {
    for (char** e = environ; *e != nullptr; ++e) env.emplace_back(*e);
  }
  for (const std::string& set : options.environment) {
    // The name keeps its "=", so "TERM=dumb" replaces TERM but leaves TERMINFO alone.
    const std::string name = set.substr(0, set.find('=') + 1);
    std::erase_if(env, [&](const std::string& e) { return e.starts_with(name); });
    env.push_back(set);
  }
  // The pointers lead into the strings of command_line and env, so env must not change from here
  // on: growing it could move them.
  std::vector<char*> argv, envp;
  for (const std::string& a : command_line) argv.push_back(const_cast<char*>(a.c_str()));
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  argv.push_back(nullptr);
  envp.push_back(nullptr);
  if (!options.working_directory.empty() && chdir(options.working_directory.c_str()) != 0) {
    _exit(126);
  }
  // Ignored signals and the signal mask survive an exec, so without this the program would inherit
  // those of the test runner.
  for (int s : {SIGINT, SIGTERM, SIGHUP, SIGTSTP, SIGQUIT, SIGPIPE}) signal(s, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  execvpe(argv[0], argv.data(), envp.data());
  _exit(127);
}

}  // namespace

pty_terminal::pty_terminal(const std::vector<std::string>& command_line, pty_options options)
    : rows_(options.rows),
      cols_(options.cols),
      answers_queries_(options.answers_queries),
      query_answer_(options.query_answer) {
  // The size told to the program may differ from the emulator's: reported_rows of 0 with 24 rows
  // tells it 0 while 24 are emulated. A negative value means the emulated size.
  winsize size{};
  size.ws_row =
      static_cast<unsigned short>(options.reported_rows >= 0 ? options.reported_rows : rows_);
  size.ws_col =
      static_cast<unsigned short>(options.reported_cols >= 0 ? options.reported_cols : cols_);
  if (openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) {
    throw std::runtime_error(std::string("openpty: ") + std::strerror(errno));
  }
  // A copy of the master left open in another program started by the test would keep hang_up from
  // taking effect.
  fcntl(master_, F_SETFD, FD_CLOEXEC);
  // Taken before the fork, so that the program cannot have changed the modes yet.
  tcgetattr(slave_, &initial_modes_);
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error(std::string("fork: ") + std::strerror(errno));
  if (pid_ == 0) {
    close(master_);
    if (login_tty(slave_) != 0) _exit(125);
    start_command(command_line, options);
  }
  fcntl(slave_, F_SETFD, FD_CLOEXEC);

  vterm_ = vterm_new(rows_, cols_);
  vterm_set_utf8(vterm_, 1);
  vterm_output_set_callback(
      vterm_, [](const char* s, size_t n, void* self) { on_output(s, n, self); }, this);
  screen_ = vterm_obtain_screen(vterm_);
  // Static because libvterm keeps the pointer, not a copy; the object concerned arrives as `self`.
  static const VTermScreenCallbacks kCallbacks = [] {
    VTermScreenCallbacks c{};
    c.movecursor = [](VTermPos pos, VTermPos, int visible, void* self) {
      return on_move_cursor(pos.row, pos.col, visible, self);
    };
    c.settermprop = [](VTermProp prop, VTermValue* value, void* self) {
      return on_terminal_property(prop, value, self);
    };
    return c;
  }();
  vterm_screen_set_callbacks(screen_, &kCallbacks, this);
  // Without an alternate buffer libvterm would not report the switch to it, and alternate_screen_
  // would stay as it was.
  vterm_screen_enable_altscreen(screen_, 1);
  vterm_screen_reset(screen_, 1);
}

pty_terminal::~pty_terminal() {
  if (pid_ > 0 && !status_) {
    // SIGKILL cannot be caught or ignored, so the blocking wait that follows comes to an end.
    kill(pid_, SIGKILL);
    reap(true);
  }
  if (master_ >= 0) close(master_);
  if (slave_ >= 0) close(slave_);
  if (vterm_ != nullptr) vterm_free(vterm_);
}

int pty_terminal::on_output(const char* bytes, std::size_t length, void* self) {
  // The emulator's answers (to a cursor position query) go back as input.
  auto* t = static_cast<pty_terminal*>(self);
  // Runs inside vterm_input_write. A scripted query_answer_ is sent in place of each piece of
  // output from the emulator.
  if (t->master_ >= 0 && t->answers_queries_) {
    const std::string_view answer =
        t->query_answer_.empty() ? std::string_view(bytes, length) : t->query_answer_;
    [[maybe_unused]] const ssize_t n = write(t->master_, answer.data(), answer.size());
  }
  return 0;
}

int pty_terminal::on_move_cursor(int row, int col, int visible, void* self) {
  auto* t = static_cast<pty_terminal*>(self);
  t->cursor_.row = row;
  t->cursor_.col = col;
  t->cursor_.visible = visible != 0;
  return 1;
}

int pty_terminal::on_terminal_property(int property, const void* value, void* self) {
  auto* t = static_cast<pty_terminal*>(self);
  const auto* v = static_cast<const VTermValue*>(value);
  if (property == VTERM_PROP_ALTSCREEN) t->alternate_screen_ = v->boolean != 0;
  if (property == VTERM_PROP_CURSORVISIBLE) t->cursor_.visible = v->boolean != 0;
  return 1;
}

// A write may take only part of the bytes; the loop goes on with the rest.
void pty_terminal::send(std::string_view bytes) {
  while (!bytes.empty() && master_ >= 0) {
    const ssize_t n = write(master_, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void pty_terminal::signal(int signal_number) {
  if (pid_ > 0 && !status_) kill(pid_, signal_number);
}

void pty_terminal::resize(int rows, int cols) {
  rows_ = rows;
  cols_ = cols;
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(cols);
  // The kernel tells the foreground process group with SIGWINCH. The redraw that follows is read
  // only by a later wait, when the emulator already has its new size.
  ioctl(master_, TIOCSWINSZ, &size);
  vterm_set_size(vterm_, rows, cols);
}

// Closing the master hangs up the terminal, as when a terminal window is closed. The -1 values
// keep the other methods and the destructor from using the closed descriptors.
void pty_terminal::hang_up() {
  if (master_ >= 0) close(master_);
  master_ = -1;
  if (slave_ >= 0) close(slave_);
  slave_ = -1;
}

void pty_terminal::reap(bool block) {
  // waitpid reports an exit only once, so a known status is kept.
  if (status_ || pid_ <= 0) return;
  int wait_status = 0;
  const pid_t done = waitpid(pid_, &wait_status, block ? 0 : WNOHANG);
  if (done == pid_) status_ = status_of(wait_status);
}

void pty_terminal::read_available(duration timeout) {
  if (master_ < 0) {
    reap(false);
    if (!status_) poll(nullptr, 0, static_cast<int>(timeout.count()));
    return;
  }
  if (!posix::wait_readable(master_, -1, static_cast<int>(timeout.count())).first) {
    reap(false);
    return;
  }
  char bytes[8192];
  const ssize_t n = read(master_, bytes, sizeof bytes);
  if (n > 0) {
    output_.append(bytes, static_cast<std::size_t>(n));
    vterm_input_write(vterm_, bytes, static_cast<std::size_t>(n));
    return;
  }
  reap(false);
}

bool pty_terminal::wait_until(const std::function<bool()>& ready, duration timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!ready()) {
    const auto left =
        std::chrono::duration_cast<duration>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    if (status_) {
      // Exited: read what is left, then decide.
      if (master_ < 0 || !posix::wait_readable(master_, -1, 0).first) return ready();
    }
    read_available(std::min(left, duration(50)));
  }
  return true;
}

bool pty_terminal::wait_for_text(std::string_view text, duration timeout) {
  return wait_until([&] { return shows(text); }, timeout);
}

std::optional<int> pty_terminal::wait_exit(duration timeout) {
  wait_until([&] { return false; }, duration(0));
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!status_ && std::chrono::steady_clock::now() < deadline) read_available(duration(20));
  // The condition never holds, so this reads until nothing is left or 200 ms have passed.
  if (status_) wait_until([] { return false; }, duration(200));  // the last output
  return status_;
}

bool pty_terminal::wait_stopped(duration timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!status_ && std::chrono::steady_clock::now() < deadline) {
    int wait_status = 0;
    // reap() does not ask for stops, so this waits with WUNTRACED itself. It may collect an exit
    // instead, which must then be stored here.
    const pid_t done = waitpid(pid_, &wait_status, WUNTRACED | WNOHANG);
    if (done == pid_ && WIFSTOPPED(wait_status)) return true;
    if (done == pid_) status_ = status_of(wait_status);
    // Keeps reading, since a program blocked on a full terminal might never reach its stop.
    read_available(duration(10));
  }
  return false;
}

shown_cell pty_terminal::cell(int row, int col) const {
  VTermScreenCell c{};
  vterm_screen_get_cell(screen_, VTermPos{row, col}, &c);
  shown_cell shown;
  for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && c.chars[i] != 0; ++i) {
    shown.text += utf8_of(c.chars[i]);
  }
  // libvterm marks the right half of a wide character with -1, which the loop above has turned
  // into meaningless bytes.
  if (c.chars[0] == static_cast<uint32_t>(-1)) shown.text.clear();
  shown.width = c.width;
  shown.foreground = colour_index(c.fg, true);
  shown.background = colour_index(c.bg, false);
  shown.reverse = c.attrs.reverse != 0;
  shown.bold = c.attrs.bold != 0;
  shown.blink = c.attrs.blink != 0;
  return shown;
}

std::string pty_terminal::row_text(int row) const {
  std::string text;
  for (int col = 0; col < cols_; ++col) {
    const shown_cell c = cell(row, col);
    // An empty cell counts as a blank, so that columns stay aligned. After a wide character its
    // right half is skipped: one at column 0 is followed by column 2.
    text += c.text.empty() && c.width == 1 ? std::string(" ") : c.text;
    if (c.width == 2) ++col;
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::string pty_terminal::screen_text() const {
  std::string text;
  for (int row = 0; row < rows_; ++row) text += row_text(row) + "\n";
  return text;
}

bool pty_terminal::shows(std::string_view text) const {
  // Rows are joined by newlines and lose their trailing blanks, so text that wraps onto the next
  // row is not found.
  return screen_text().find(text) != std::string::npos;
}

termios pty_terminal::modes() const {
  termios t{};
  // After hang_up both descriptors are -1, the call fails and the zeroed modes are returned.
  tcgetattr(slave_ >= 0 ? slave_ : master_, &t);
  return t;
}

bool same_modes(const termios& a, const termios& b) {
  // Goes field by field, since a memcmp of the whole struct would also compare any padding.
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

}  // namespace leap::test_support
