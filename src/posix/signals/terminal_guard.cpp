#include "posix/signals/terminal_guard.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>

#include "posix/io/write_fully.h"

namespace leap::posix::terminal_guard {

namespace {

// How long a terminal that takes no bytes is waited for when it is given
// back: at most five waits of 50 ms.
constexpr int kWaitMs = 50;
constexpr int kMostWaits = 5;

struct sequence {
  char bytes[kSequenceCapacity];
  std::size_t size;
};

struct state {
  int fd = -1;
  termios found{};
  termios changed{};
  volatile sig_atomic_t modes_changed = 0;
  sequence take{};
  sequence give_back{};
  sequence progress_clear{};
  int wake[2] = {-1, -1};
  volatile sig_atomic_t resized = 0;
  volatile sig_atomic_t resumed = 0;
};

state the_terminal;

// Blocks the handlers while the state changes, so that none sees it half
// written.
class signals_blocked {
 public:
  signals_blocked() {
    sigset_t all;
    sigfillset(&all);
    sigprocmask(SIG_BLOCK, &all, &previous_);
  }
  ~signals_blocked() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }

 private:
  sigset_t previous_;
};

void copy(sequence& to, std::string_view from) {
  to.size = std::min(from.size(), kSequenceCapacity);
  std::memcpy(to.bytes, from.data(), to.size);
}

std::string_view bytes_of(const sequence& s) { return {s.bytes, s.size}; }

// The descriptor is the program's own opening of /dev/tty, so its
// non-blocking flag is seen by no other process; it is put back after, for a
// run that goes on after a suspension.
class nonblocking_scope {
 public:
  explicit nonblocking_scope(int fd) : fd_(fd), flags_(fcntl(fd, F_GETFL)) {
    if (flags_ >= 0) fcntl(fd_, F_SETFL, flags_ | O_NONBLOCK);
  }
  ~nonblocking_scope() {
    if (flags_ >= 0) fcntl(fd_, F_SETFL, flags_);
  }
  nonblocking_scope(const nonblocking_scope&) = delete;
  nonblocking_scope& operator=(const nonblocking_scope&) = delete;

 private:
  int fd_;
  int flags_;
};

}  // namespace

void attach(int fd, const termios& found) {
  signals_blocked block;
  the_terminal.fd = fd;
  the_terminal.found = found;
  the_terminal.modes_changed = 0;
  the_terminal.take.size = 0;
  the_terminal.give_back.size = 0;
  the_terminal.progress_clear.size = 0;
  if (the_terminal.wake[0] < 0 && pipe(the_terminal.wake) == 0) {
    for (int end : the_terminal.wake) fcntl(end, F_SETFL, O_NONBLOCK | fcntl(end, F_GETFL));
    for (int end : the_terminal.wake) fcntl(end, F_SETFD, FD_CLOEXEC);
  }
}

void detach() {
  signals_blocked block;
  the_terminal.fd = -1;
}

void set_modes(const termios* modes) {
  signals_blocked block;
  if (modes != nullptr) the_terminal.changed = *modes;
  the_terminal.modes_changed = modes != nullptr;
}

void set_screen_sequences(std::string_view take, std::string_view give_back) {
  signals_blocked block;
  copy(the_terminal.take, take);
  copy(the_terminal.give_back, give_back);
}

void set_progress_clear(std::string_view clear) {
  signals_blocked block;
  copy(the_terminal.progress_clear, clear);
}

bool taken() {
  return the_terminal.fd >= 0 && (the_terminal.modes_changed != 0 || the_terminal.take.size > 0);
}

bool in_foreground() { return the_terminal.fd >= 0 && tcgetpgrp(the_terminal.fd) == getpgrp(); }

void restore() {
  if (the_terminal.fd < 0) return;
  {
    nonblocking_scope nonblocking(the_terminal.fd);
    wait_budget budget{kMostWaits, kWaitMs};
    // The screen first: the progress line stands on the normal screen.
    write_fully_bounded(the_terminal.fd, bytes_of(the_terminal.give_back), budget);
    write_fully_bounded(the_terminal.fd, bytes_of(the_terminal.progress_clear), budget);
  }
  // At once, not after the output drains: output paused with Ctrl-S must
  // not hold an interrupted program.
  tcsetattr(the_terminal.fd, TCSANOW, &the_terminal.found);
}

void retake() {
  if (the_terminal.fd < 0) return;
  if (the_terminal.modes_changed) tcsetattr(the_terminal.fd, TCSADRAIN, &the_terminal.changed);
  write_fully(the_terminal.fd, bytes_of(the_terminal.take));
}

int wake_fd() { return the_terminal.wake[0]; }

bool take_resized() {
  const bool was = the_terminal.resized != 0;
  the_terminal.resized = 0;
  return was;
}

bool take_resumed() {
  const bool was = the_terminal.resumed != 0;
  the_terminal.resumed = 0;
  return was;
}

void note(bool resized, bool resumed) {
  if (resized) the_terminal.resized = 1;
  if (resumed) the_terminal.resumed = 1;
  if (the_terminal.wake[1] >= 0) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(the_terminal.wake[1], &byte, 1);
  }
}

}  // namespace leap::posix::terminal_guard
