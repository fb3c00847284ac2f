// The errno of a failed POSIX call as the MS-DOS error code of the same
// failure, so that error numbers and exit statuses mean the same everywhere.
#pragma once

#include <string>

#include "error/run_error.h"

namespace leap::posix {

// What a file name refers to when ENOENT is mapped: the file itself missing
// (MS-DOS 2, file not found) or a directory of its path (3, path not found).
enum class missing_means { file, path };

int dos_code_for(int err, missing_means missing = missing_means::file);

// Throws run_error 7000 + the mapped code in the name of `step`, the routine
// of the run the failed call served, with a message of the form
// "<doing> <what>: <strerror>" ("cannot open the list file /x/-_drive.dat:
// Permission denied").
[[noreturn]] void throw_system_error(int err, run_step step, const std::string& doing,
                                     const std::string& what,
                                     missing_means missing = missing_means::file);

// Whether `err` says that the disk (or the user's quota) is full.
bool disk_full(int err);

// Throws the error of a write to `what` that failed with `err`, in the name
// of `step`: 1112 when the disk is full (ENOSPC, EDQUOT), "the disk is full
// while writing <what>: <strerror>"; else as throw_system_error with "cannot write".
[[noreturn]] void throw_write_error(int err, run_step step, const std::string& what);

}  // namespace leap::posix
