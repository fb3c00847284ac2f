// The window layer's cells as the console's character cells (CHAR_INFO) and
// back. The PC's attribute byte is the console's attribute word, one to one.
// A console cell holds one UTF-16 unit: a character beyond it is shown as
// U+FFFD and a combining mark after a character is left out; a wide
// character's two cells carry the console's leading and trailing flags.
#pragma once

#include <windows.h>

#include <vector>

#include "window/screen_cells.h"

namespace leap::win32 {

// The cells of `rows` whole rows of `grid` from row `top`, row by row.
std::vector<CHAR_INFO> to_console_cells(const screen_cells& grid, int top, int rows);

// A grid of `size` from the console's cells, row by row.
screen_cells from_console_cells(const std::vector<CHAR_INFO>& cells, extent size);

}  // namespace leap::win32
