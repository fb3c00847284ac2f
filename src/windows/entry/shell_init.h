// Carrying the change of directory to the command prompt: a process cannot
// change the directory of the cmd or PowerShell that started it, so
// `leap --init cmd` (powershell) prints the glue that runs the program and
// changes to the directory it prints on standard output.
#pragma once

#include <string>
#include <string_view>

namespace leap::windows {

// Prints the glue for "cmd" or "powershell" (either case) on standard
// output; false, printing nothing, for any other shell.
bool print_shell_function(std::string_view shell);

// The line that tells a user who ran the program without the glue how to
// install it.
std::string install_hint();

}  // namespace leap::windows
