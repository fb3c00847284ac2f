#include "posix/io/write_fully.h"

#include <errno.h>
#include <unistd.h>

#include "posix/io/wait_ready.h"

namespace leap::posix {

namespace {

// The one loop: `may_wait` says whether another wait for a descriptor that
// takes nothing now is allowed, and how long it may be (-1: no limit).
template <class MayWait>
int write_all(int fd, std::string_view bytes, MayWait may_wait) noexcept {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (n == 0) return ENOSPC;
    const int err = errno;
    if (err == EINTR) continue;
    if (err != EAGAIN && err != EWOULDBLOCK) return err;
    int wait_ms = 0;
    if (!may_wait(wait_ms)) return err;
    wait_writable(fd, wait_ms);
  }
  return 0;
}

}  // namespace

int write_fully(int fd, std::string_view bytes) noexcept {
  return write_all(fd, bytes, [](int& wait_ms) {
    wait_ms = -1;
    return true;
  });
}

int write_fully_bounded(int fd, std::string_view bytes, wait_budget& budget) noexcept {
  return write_all(fd, bytes, [&budget](int& wait_ms) {
    if (budget.waits_left <= 0) return false;
    --budget.waits_left;
    wait_ms = budget.wait_ms;
    return true;
  });
}

}  // namespace leap::posix
