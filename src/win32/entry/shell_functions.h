// The text of the shell glue in shell/leap.cmd and shell/leap.ps1, built
// into the program from those scripts (see cmake/shell_functions.cmake).
#pragma once

#include <string_view>

namespace leap::win32 {

// The script for "cmd" or "powershell"; empty for any other name.
std::string_view shell_function(std::string_view shell);

}  // namespace leap::win32
