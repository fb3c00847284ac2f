// Carrying the change of directory to the command prompt: a process cannot
// change the directory of the cmd or PowerShell that started it, so
// `leap --init cmd` (powershell) prints the glue that runs the program and
// changes to the directory it prints on standard output.
#pragma once

#include <string>
#include <string_view>

namespace leap::win32 {

// The glue for "cmd" or "powershell" (either case) as it is printed, with
// CR LF line ends (cmd can miss a label of a batch file without them);
// empty for any other shell.
std::string shell_glue(std::string_view shell);

// The line that tells a user who ran the program without the glue how to
// install it.
std::string install_hint();

}  // namespace leap::win32
