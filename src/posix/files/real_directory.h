// Opening a directory to make it current, following no symbolic link on the
// way: every path of a list is a real path, so a link found on it now stands
// where a listed directory was (`mv proj proj.real; ln -s /elsewhere proj`),
// and the run must not land where the link points.
#pragma once

#include <string>

namespace leap::posix {

// Opens the directory `path` (absolute, or relative to the current
// directory) with no symbolic link followed anywhere on it, needing only
// the right to search it: the descriptor, or minus the errno (ELOOP or
// ENOTDIR where a link stands). Linux does it in one call (openat2 with
// RESOLVE_NO_SYMLINKS) where it can.
int open_real_directory(const std::string& path);

// The same a component at a time, each opened with O_NOFOLLOW and
// O_DIRECTORY and `flags` (O_PATH on Linux): where no single call can refuse
// every link.
int open_real_directory_by_components(const std::string& path, int flags);

}  // namespace leap::posix
