// Checked arithmetic for counts, positions and lengths: 32-bit signed
// integers whose overflow is run-time error 1031 rather than a wrapped value.
#pragma once

#include <cstddef>

namespace leap {

int checked_add(int a, int b);
int checked_sub(int a, int b);
// A size as a checked integer (a list longer than the integer range).
int checked_count(std::size_t n);

}  // namespace leap
