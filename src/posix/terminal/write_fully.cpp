/*
 * Passes the bytes to write() until none remain, resuming after a partial write where it stopped;
 * an error other than EINTR or EAGAIN silently drops the rest.
 */
#include "posix/terminal/write_fully.h"

#include <errno.h>
#include <unistd.h>

#include "posix/terminal/terminal_wait.h"

namespace leap::posix {

void write_fully(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && errno == EAGAIN) {
      wait_writable(fd, 100);
    } else {
      return;
    }
  }
}

}  // namespace leap::posix
