/*
 * Builds cells and grids and keeps double-width characters whole: put detaches the halves it is
 * about to overwrite before it claims their cells. A grid is sized through bounded_screen, so a
 * negative side becomes 0 and leaves no cells.
 */
#include "window/screen_cells.h"

#include <algorithm>

namespace leap {

cell cell::blank(int attr) { return of(" ", 1, attr); }

cell cell::of(std::string_view text, int width, int attr) {
  cell c;
  c.size = static_cast<std::uint8_t>(std::min(text.size(), capacity));
  std::copy_n(text.begin(), c.size, c.bytes.begin());
  c.width = static_cast<std::uint8_t>(width);
  c.attr = static_cast<std::uint8_t>(attr);
  return c;
}

// Stores a mark whole or not at all: with 12 of the 14 bytes taken, a 3-byte mark is dropped
// rather than cut.
void cell::append(std::string_view mark) {
  if (size + mark.size() > capacity) return;
  std::copy(mark.begin(), mark.end(), bytes.begin() + size);
  size = static_cast<std::uint8_t>(size + mark.size());
}

extent bounded_screen(extent reported) {
  return {std::clamp(reported.rows, 0, kLargestScreen.rows),
          std::clamp(reported.cols, 0, kLargestScreen.cols)};
}

screen_cells screen_cells::blank(extent size, int attr) {
  screen_cells grid;
  grid.size = bounded_screen(size);
  grid.cells.assign(
      static_cast<std::size_t>(grid.size.rows) * static_cast<std::size_t>(grid.size.cols),
      cell::blank(attr));
  return grid;
}

void screen_cells::put(int row, int col, const cell& c) {
  auto unpair = [&](int at_col) {
    if (at_col < 0 || at_col >= size.cols) return;
    cell& neighbour = at(row, at_col);
    neighbour = cell::blank(neighbour.attr);
  };
  const cell old = at(row, col);
  if (old.width == 0) unpair(col - 1);
  if (old.width == 2) unpair(col + 1);
  at(row, col) = c;
  if (c.width != 2) return;
  if (col + 1 >= size.cols) {
    at(row, col) = cell::blank(c.attr);  // no room for the second half
    return;
  }
  // The second cell may itself begin a wide character: with one at columns 3 and 4, a wide
  // character put at column 2 takes 3, so 4 becomes a blank.
  if (at(row, col + 1).width == 2) unpair(col + 2);
  cell second;
  second.width = 0;
  second.attr = c.attr;
  at(row, col + 1) = second;
}

}  // namespace leap
