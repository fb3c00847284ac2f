// The options of the program on Windows (leap/command_options.h has the
// rule), read from the words of the command tail: the first word may be an
// option ("/?" asks for help too), and the text after --list (its -0) or
// after "--" is the rest of the tail as it stands. Any other tail goes to
// the run's dispatch unchanged ("/RR" included).
#pragma once

#include <optional>
#include <string_view>

#include "run/command_options.h"

namespace leap::win32 {

command parse_command(std::string_view command_tail);

// What --help (and /?) prints.
std::string_view help_text();

// Carries out help, version, init and misuse (their text on standard output,
// a complaint on standard error) and gives the exit status; none for the
// commands that run on the platform (run, update, list).
std::optional<int> answer_without_running(const command& c);

}  // namespace leap::win32
