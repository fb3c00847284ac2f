// The change of directory on POSIX, which the POSIX file system's
// change_directory calls.
#pragma once

#include <string>

namespace leap::posix {

// Makes `path` the current directory, following no symbolic link on it.
// Throws run_error 7003 when the directory no longer exists or a symbolic
// link now stands on its path (7000 + code for other failures), having
// changed nothing.
void change_directory(const std::string& path);

}  // namespace leap::posix
