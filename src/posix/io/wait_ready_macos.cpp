// macOS: select() waits on the descriptors, since poll() does not support
// devices there. The terminal is opened early, so its descriptor is far
// below FD_SETSIZE; one beyond it is taken as ready, and the read or write
// then says whether it was.
#include <sys/select.h>

#include "posix/io/wait_ready.h"

namespace leap::posix {

namespace {

bool selectable(int fd) { return fd >= 0 && fd < FD_SETSIZE; }

// select()'s form of `timeout_ms`: null waits as long as it takes.
timeval* as_timeval(int timeout_ms, timeval& storage) {
  if (timeout_ms < 0) return nullptr;
  storage.tv_sec = timeout_ms / 1000;
  storage.tv_usec = (timeout_ms % 1000) * 1000;
  return &storage;
}

}  // namespace

readable wait_readable(int first, int second, int timeout_ms) noexcept {
  if (!selectable(first)) return {.first = true};
  fd_set set;
  FD_ZERO(&set);
  FD_SET(first, &set);
  int highest = first;
  if (selectable(second)) {
    FD_SET(second, &set);
    if (second > highest) highest = second;
  }
  timeval storage{};
  if (select(highest + 1, &set, nullptr, nullptr, as_timeval(timeout_ms, storage)) <= 0) return {};
  return {.first = FD_ISSET(first, &set) != 0,
          .second = selectable(second) && FD_ISSET(second, &set) != 0};
}

void wait_writable(int fd, int timeout_ms) noexcept {
  if (!selectable(fd)) return;
  fd_set set;
  FD_ZERO(&set);
  FD_SET(fd, &set);
  timeval storage{};
  select(fd + 1, nullptr, &set, nullptr, as_timeval(timeout_ms, storage));
}

}  // namespace leap::posix
