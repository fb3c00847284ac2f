// The directory search of the walk on Windows: the subdirectories of one
// directory with FindFirstFileExW (FindExInfoBasic, FIND_FIRST_EX_LARGE_FETCH)
// and FindNextFileW, in the order the file system gives them, one directory
// at a time.
//
// Hidden and system directories are walked like any other; "." and ".." and
// names beginning with "." are not returned. A reparse point (a junction, a
// directory symbolic link, a mounted volume) is returned but its own search is
// empty, as a mount point on POSIX, so that the "Application Data" junctions
// cannot make the walk go round. A directory that cannot be listed (access
// denied) or that vanished is returned by its parent and its own search is
// empty; any other failure to list a directory is thrown by the first next()
// of its search, as 7000 plus the MS-DOS code. Directories are opened by
// their long form (\\?\C:\...), so no length of path stops the walk.
#pragma once

#include <memory>
#include <string>

#include "platform/file_system.h"

namespace leap::windows {

// The search of the root of `designator` ("C:", "\\server\share").
std::unique_ptr<directory_walk> start_find_walk(const std::string& designator);

}  // namespace leap::windows
