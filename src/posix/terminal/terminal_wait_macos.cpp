// macOS: select() waits on the terminal, since poll() does not support
// devices there. The terminal is opened early, so its descriptor is far below
// FD_SETSIZE; one beyond it is taken as ready, and the read then blocks.
#include <sys/select.h>

#include "posix/terminal/terminal_wait.h"

namespace leap::posix {

namespace {

bool selectable(int fd) { return fd >= 0 && fd < FD_SETSIZE; }

timeval* as_timeval(int timeout_ms, timeval& storage) {
  if (timeout_ms < 0) return nullptr;
  storage.tv_sec = timeout_ms / 1000;
  storage.tv_usec = (timeout_ms % 1000) * 1000;
  return &storage;
}

}  // namespace

readable wait_readable(int terminal, int other, int timeout_ms) {
  if (!selectable(terminal)) return {.terminal = true};
  fd_set set;
  FD_ZERO(&set);
  FD_SET(terminal, &set);
  int highest = terminal;
  if (selectable(other)) {
    FD_SET(other, &set);
    if (other > highest) highest = other;
  }
  timeval storage{};
  if (select(highest + 1, &set, nullptr, nullptr, as_timeval(timeout_ms, storage)) <= 0) return {};
  return {.terminal = FD_ISSET(terminal, &set) != 0,
          .other = selectable(other) && FD_ISSET(other, &set) != 0};
}

}  // namespace leap::posix
