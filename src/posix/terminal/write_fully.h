// Writing to the terminal (or standard error) on POSIX.
#pragma once

#include <string_view>

namespace leap::posix {

// Writes all of `bytes` to `fd`, retrying after interruptions; a terminal
// that has gone away takes nothing and is not an error here (reading keys
// from it ends the run).
void write_fully(int fd, std::string_view bytes);

}  // namespace leap::posix
