/*
 * Does 32-bit arithmetic that throws a run_error instead of wrapping; one shared thrower puts the
 * operands in the message and passes on the caller's step.
 */
#include "menu/checked_int.h"

#include <limits>
#include <string>

namespace leap {

namespace {

[[noreturn]] void overflow(const std::string& what, run_step step) {
  throw run_error(error_number::integer_overflow,
                  "integer overflow: " + what + " leaves the range of a 32-bit integer", step);
}

}  // namespace

int checked_add(int a, int b, run_step step) {
  int sum;
  // The builtin tells whether the exact sum fits, so no signed overflow, undefined in C++, takes
  // place.
  if (__builtin_add_overflow(a, b, &sum)) {
    overflow(std::to_string(a) + " + " + std::to_string(b), step);
  }
  return sum;
}

int checked_sub(int a, int b, run_step step) {
  int difference;
  if (__builtin_sub_overflow(a, b, &difference)) {
    overflow(std::to_string(a) + " - " + std::to_string(b), step);
  }
  return difference;
}

int checked_count(std::size_t n, run_step step) {
  // Compared as size_t, before the cast can change the value: 2147483647 passes, 2147483648
  // throws.
  if (n > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
    overflow("the count " + std::to_string(n), step);
  }
  return static_cast<int>(n);
}

}  // namespace leap
