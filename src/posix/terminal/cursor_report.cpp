/*
 * Tries each ESC [ in the input in turn, so other keys' sequences or an incomplete answer are
 * passed over.
 */
#include "posix/terminal/cursor_report.h"

namespace leap::posix {

namespace {

// Reads a decimal number at `i`, moving `i` past it; -1 if there is none.
long number_at(std::string_view s, std::size_t& i) {
  long n = -1;
  // Stopping at six digits keeps n at most 999999, so no overflow; a longer number then fails the
  // caller's separator check.
  while (i < s.size() && s[i] >= '0' && s[i] <= '9' && n < 100000) {
    n = (n < 0 ? 0 : n * 10) + (s[i] - '0');
    ++i;
  }
  return n;
}

}  // namespace

std::optional<cursor_report> find_cursor_report(std::string_view input) {
  for (std::size_t start = input.find("\x1b["); start != std::string_view::npos;
       start = input.find("\x1b[", start + 1)) {
    std::size_t i = start + 2;
    const long row = number_at(input, i);
    if (row < 1 || i >= input.size() || input[i] != ';') continue;
    ++i;
    const long col = number_at(input, i);
    if (col < 1 || i >= input.size() || input[i] != 'R') continue;
    // ESC [ 5 ; 10 R gives length 7 and position 4, 9.
    return cursor_report{
        start, i + 1 - start, {static_cast<int>(row - 1), static_cast<int>(col - 1)}};
  }
  return std::nullopt;
}

}  // namespace leap::posix
