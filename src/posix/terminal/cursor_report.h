// The terminal's answer to a cursor position query (ESC [ 6 n): ESC [ row ; col R.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "window/screen_cells.h"

namespace leap::posix {

struct cursor_report {
  std::size_t start = 0;  // where the answer stands in the input
  std::size_t length = 0;
  position at;  // from 0
};

// The first complete answer in `input`, with the bytes around it left to
// be keys typed ahead.
std::optional<cursor_report> find_cursor_report(std::string_view input);

}  // namespace leap::posix
