// The POSIX conventions a user expects of any command: -h/--help, --version
// and --init SHELL. They count only when they are the whole command line;
// anything else is the program's own command line.
#pragma once

#include <optional>

namespace leap::posix {

// The exit status when the arguments were one of the conventions (its text
// already printed), none when they are for the program itself.
std::optional<int> handle_conventions(int argc, const char* const* argv);

}  // namespace leap::posix
