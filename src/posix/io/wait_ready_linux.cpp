// Linux: poll() waits on the descriptors.
#include <poll.h>

#include "posix/io/wait_ready.h"

namespace leap::posix {

readable wait_readable(int first, int second, int timeout_ms) noexcept {
  pollfd fds[2] = {{first, POLLIN, 0}, {second, POLLIN, 0}};
  if (poll(fds, second >= 0 ? 2 : 1, timeout_ms) <= 0) return {};
  return {.first = (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0,
          .second = (fds[1].revents & POLLIN) != 0};
}

void wait_writable(int fd, int timeout_ms) noexcept {
  pollfd p{fd, POLLOUT, 0};
  poll(&p, 1, timeout_ms);
}

}  // namespace leap::posix
