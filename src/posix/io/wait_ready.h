// Waiting until a descriptor takes output again: the step that differs
// between Linux and macOS (wait_writable_linux.cpp, wait_writable_macos.cpp).
// macOS's poll() does not support devices: it reports a terminal invalid at
// once, so select() waits there. Both are safe in a signal handler.
#pragma once

namespace leap::posix {

// Waits up to `timeout_ms` (-1: as long as it takes) until `fd` can be
// written, or a signal arrives.
void wait_writable(int fd, int timeout_ms) noexcept;

}  // namespace leap::posix
