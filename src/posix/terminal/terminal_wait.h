// Waiting until the terminal can be read: the step that differs
// between Linux and macOS (terminal_wait_linux.cpp, terminal_wait_macos.cpp).
// macOS's poll() does not support devices: it reports a terminal invalid at
// once, so waiting for a key there would spin and never read one.
#pragma once

namespace leap::posix {

struct readable {
  bool terminal = false;  // bytes to read, or the terminal hung up
  bool other = false;
};

// Waits up to `timeout_ms` (-1: as long as it takes) until `terminal` or
// `other` (-1: none) can be read. Both false on a timeout or a signal.
readable wait_readable(int terminal, int other, int timeout_ms);

}  // namespace leap::posix
