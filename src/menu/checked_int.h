// Checked arithmetic for counts, positions and lengths: 32-bit signed
// integers whose overflow is run-time error 1031 rather than a wrapped value.
//
// The error names the routine that called for the sum (`step`), such as
// framed_size or count_items, not the arithmetic.
#pragma once

#include <cstddef>

#include "error/run_error.h"

namespace leap {

int checked_add(int a, int b, run_step step);
int checked_sub(int a, int b, run_step step);
// A size as a checked integer (a list longer than the integer range).
int checked_count(std::size_t n, run_step step);

}  // namespace leap
