// macOS: select() waits on the descriptor, since poll() does not support
// devices there. A descriptor beyond FD_SETSIZE is taken as ready; the write
// then says whether it was.
#include <sys/select.h>

#include "posix/io/wait_writable.h"

namespace leap::posix {

void wait_writable(int fd, int timeout_ms) noexcept {
  if (fd < 0 || fd >= FD_SETSIZE) return;
  fd_set set;
  FD_ZERO(&set);
  FD_SET(fd, &set);
  timeval wait{timeout_ms / 1000, (timeout_ms % 1000) * 1000};
  select(fd + 1, nullptr, &set, nullptr, timeout_ms < 0 ? nullptr : &wait);
}

}  // namespace leap::posix
