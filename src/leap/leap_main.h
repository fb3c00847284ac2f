// One run of the program, from the command line to the change of directory.
#pragma once

#include "leap/record_store.h"
#include "platform/platform.h"

namespace leap {

// Reads and upper-cases the command line, records the home directory, fills
// the directory store and hands the search text to the chooser. Throws
// run_error for any failure on the way.
void leap_main(platform& p, record_store& store);

// leap_main with the one error report around it: returns the exit status, 0
// after a normal run, the error number modulo 256 after a run-time error.
int run_leap(platform& p);

}  // namespace leap
