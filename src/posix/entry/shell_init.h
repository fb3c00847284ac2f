// Carrying the change of directory to the shell: a process cannot change the
// directory of the shell that started it, so `leap --init SHELL` prints a
// shell function named leap that runs the program and changes to the
// directory the program prints on standard output.
#pragma once

#include <string>
#include <string_view>

namespace leap::posix {

// The startup file of each shell and the line to add to it, two lines each,
// indented, for the help.
std::string startup_lines();

// What tells a user who ran the program without the function that it is
// not loaded and what to check, for the shell of that name or path (its
// startup file named; every shell's when unknown): two lines.
std::string install_hint(std::string_view shell_path);

// The shell to give the install hint for: the parent process when it is a
// shell that has a function (a login shell's leading "-" dropped), else the
// one named by $SHELL (`shell_variable`, may be null).
std::string shell_to_advise(std::string_view parent_name, const char* shell_variable);

}  // namespace leap::posix
