// The options of the program on POSIX (leap/command_options.h has the
// rule): read from the arguments the shell split, an option goes first and
// takes only what it says; an option among the words of a text is misuse.
#pragma once

#include <optional>

#include "run/command_options.h"

namespace leap::posix {

// The command of argv, its program name left out.
command parse_command(int argc, const char* const* argv);

// Carries out help, version, init and misuse (their text on standard output,
// a complaint on standard error) and gives the exit status; none for the
// commands that run on the platform (run, update, list).
std::optional<int> answer_without_running(const command& c);

}  // namespace leap::posix
