#include "menu/checked_int.h"

#include <limits>
#include <string>

#include "error/run_error.h"

namespace leap {

namespace {

[[noreturn]] void overflow(const std::string& what, std::source_location where) {
  throw run_error(error_number::integer_overflow,
                  "integer overflow: " + what + " leaves the range of a 32-bit integer", where);
}

}  // namespace

int checked_add(int a, int b, std::source_location where) {
  int sum;
  if (__builtin_add_overflow(a, b, &sum)) {
    overflow(std::to_string(a) + " + " + std::to_string(b), where);
  }
  return sum;
}

int checked_sub(int a, int b, std::source_location where) {
  int difference;
  if (__builtin_sub_overflow(a, b, &difference)) {
    overflow(std::to_string(a) + " - " + std::to_string(b), where);
  }
  return difference;
}

int checked_count(std::size_t n, std::source_location where) {
  if (n > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
    overflow("the count " + std::to_string(n), where);
  }
  return static_cast<int>(n);
}

}  // namespace leap
