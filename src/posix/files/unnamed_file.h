// A file with no name yet, in a given directory, that is given one only when
// it is complete: a run killed while writing it leaves nothing behind.
// Linux has it (O_TMPFILE); elsewhere open_unnamed_file says it is not
// there and the caller writes a named temporary file instead.
#pragma once

#include <sys/types.h>

#include <string>

namespace leap::posix {

// An unnamed regular file in `dir`, open for reading and writing, with
// `mode`; -1 with errno set when the system or the file system cannot make
// one (EOPNOTSUPP and the like: use a named file) or the directory refuses
// it (any other errno: report it).
int open_unnamed_file(const std::string& dir, mode_t mode);

// Whether errno after open_unnamed_file means "not supported here".
bool unnamed_files_unsupported(int err);

// Gives the unnamed file `fd` the name `path` (which must not exist); false
// with errno set when that fails (EEXIST: pick another name).
bool link_unnamed_file(int fd, const std::string& path);

}  // namespace leap::posix
