// The program's own options on Windows, which count only as the whole
// command tail: "--init cmd" or "--init powershell" (the glue), "--help" or
// "/?", and "--version". Every other command tail is the program's command
// line as the PC reads it ("/RR" included).
#pragma once

#include <optional>
#include <string_view>

namespace leap::win32 {

// The exit status when the command tail was one of the options (its text
// already printed), none when it is for the program itself.
std::optional<int> handle_options(std::string_view command_tail);

}  // namespace leap::win32
