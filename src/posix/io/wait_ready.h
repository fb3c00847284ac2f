// Waiting until a descriptor can be read or written: the step that differs
// between Linux and macOS (wait_ready_linux.cpp, wait_ready_macos.cpp).
// macOS's poll() does not support devices: it reports a terminal invalid at
// once, so waiting for a key there would spin and never read one, and
// select() waits there instead. Both waits are safe in a signal handler.
#pragma once

namespace leap::posix {

struct readable {
  bool first = false;   // bytes to read, or it hung up or failed (a read says which)
  bool second = false;  // bytes to read
};

// Waits up to `timeout_ms` (-1: as long as it takes) until `first` or
// `second` (-1: none) can be read. Both false on a timeout or a signal.
readable wait_readable(int first, int second, int timeout_ms) noexcept;

// Waits up to `timeout_ms` (-1: as long as it takes) until `fd` can be
// written, or a signal arrives.
void wait_writable(int fd, int timeout_ms) noexcept;

}  // namespace leap::posix
