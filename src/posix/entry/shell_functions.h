// The text of the shell functions in shell/leap.*, built into the program
// from those scripts (see cmake/shell_functions.cmake).
#pragma once

#include <string_view>

namespace leap::posix {

// The script for "bash", "zsh" or "fish"; empty for any other name.
std::string_view shell_function(std::string_view shell);

}  // namespace leap::posix
