// Linux: poll() waits on the terminal.
#include <poll.h>

#include "posix/terminal/terminal_wait.h"

namespace leap::posix {

readable wait_readable(int terminal, int other, int timeout_ms) {
  pollfd fds[2] = {{terminal, POLLIN, 0}, {other, POLLIN, 0}};
  if (poll(fds, other >= 0 ? 2 : 1, timeout_ms) <= 0) return {};
  // A hang-up or error also counts as readable, so the caller's read() meets it; with one
  // descriptor polled, fds[1].revents keeps its initial 0.
  return {.terminal = (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0,
          .other = (fds[1].revents & POLLIN) != 0};
}

}  // namespace leap::posix
