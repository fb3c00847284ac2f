// Linux: poll() waits on the descriptor.
#include <poll.h>

#include "posix/io/wait_writable.h"

namespace leap::posix {

void wait_writable(int fd, int timeout_ms) noexcept {
  pollfd p{fd, POLLOUT, 0};
  poll(&p, 1, timeout_ms);
}

}  // namespace leap::posix
