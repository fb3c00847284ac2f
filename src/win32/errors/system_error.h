// A failed Windows call as the MS-DOS error code of the same failure.
// GetLastError gives the MS-DOS codes themselves for the failures MS-DOS knew
// (2 file not found, 3 path not found, 5 access denied, 15 invalid drive,
// 19 write-protected, 21 not ready, ...), so those pass unchanged; the
// system's later codes for a path that cannot be found count as 3, and every
// other code is 31, general failure, as on POSIX.
#pragma once

#include <string>

#include "error/run_error.h"

namespace leap::win32 {

// What a missing name means (as on POSIX): the file itself (MS-DOS 2) or a
// directory of its path (3).
enum class missing_means { file, path };

int dos_code_for(unsigned long system_error, missing_means missing = missing_means::file);

// The system's own words for the error, on one line.
std::string system_message(unsigned long system_error);

// Throws run_error 7000 + the mapped code in the name of `step`, the routine
// of the run the failed call served, with the message "<doing> <what>: <the
// system's words>".
[[noreturn]] void throw_system_error(unsigned long system_error, run_step step,
                                     const std::string& doing, const std::string& what,
                                     missing_means missing = missing_means::file);

// Throws the error of a write to `what` ("the list file C:\...", "standard
// output") that failed, in the name of `step`: 1112 when the disk is full,
// else as throw_system_error.
[[noreturn]] void throw_write_error(unsigned long system_error, run_step step,
                                    const std::string& what);

}  // namespace leap::win32
