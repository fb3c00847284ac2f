// Where the run stands: the current directory's real path, or, when that
// directory has been removed (getcwd fails), the nearest directory above it
// that still exists. A user in a removed directory wants to jump away, and
// the file system it was on is still the one to work on.
#pragma once

#include <string>

namespace leap::posix {

// The real path of the current directory, else of the nearest existing
// directory above the removed one: its old path from /proc/self/cwd (Linux),
// else from $PWD, else "/".
std::string current_or_nearest_directory();

// The real path of `path` if it exists, else of its nearest existing
// ancestor; "/" when none does (or `path` is not absolute).
std::string nearest_existing_directory(std::string path);

}  // namespace leap::posix
