// The change of directory on POSIX, which the POSIX file system's
// change_directory calls.
#pragma once

#include <string>

namespace leap::posix {

// Makes `path` the current directory, then prints it and a newline on
// standard output, where the shell function (see shell_init.h) picks it up.
// When standard output is a terminal, so that no function is reading it, also
// prints on standard error how to install one. Throws run_error 7003 when the
// directory no longer exists (7000 + code for other failures), having changed
// and printed nothing.
void change_directory(const std::string& path);

}  // namespace leap::posix
