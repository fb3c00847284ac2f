// A grid of screen cells (character + attribute) with a cursor: the PC's
// video memory on the simulated PC, the alternate screen of a terminal.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace leap {

struct position {
  int row = 0;
  int col = 0;
  friend bool operator==(const position&, const position&) = default;
};

struct extent {
  int rows = 0;
  int cols = 0;
  friend bool operator==(const extent&, const extent&) = default;
};

// The most rows and columns of a screen that the program keeps cells for.
// A terminal may report any size (up to 65535 x 65535), and a grid of every
// cell of such a screen would take gigabytes; the list never needs more than
// its own rows below row 3 and the width of its longest entry, so a larger
// screen is used in its top-left part, which the windows never outgrow.
inline constexpr extent kLargestScreen{256, 1024};

// `reported` with each side kept within 0 and kLargestScreen.
extent bounded_screen(extent reported);

// One cell: the character drawn in it and its PC attribute byte. On the PC a
// character is one code page 437 byte. On a terminal it is one UTF-8
// character with any combining marks after it; a double-width character
// fills two cells, the second of which holds no bytes (width 0).
struct cell {
  static constexpr std::size_t capacity = 14;

  std::array<char, capacity> bytes{};
  std::uint8_t size = 0;
  std::uint8_t width = 1;  // 1, 2 (first half of a wide character) or 0 (its second half)
  std::uint8_t attr = 7;

  static cell blank(int attr);
  // A cell holding `text` (cut at `capacity` bytes) of the given width.
  static cell of(std::string_view text, int width, int attr);

  std::string_view text() const { return {bytes.data(), size}; }
  // Adds a combining mark to the character, if there is room.
  void append(std::string_view mark);

  friend bool operator==(const cell& a, const cell& b) {
    return a.text() == b.text() && a.width == b.width && a.attr == b.attr;
  }
};

struct screen_cells {
  extent size;
  std::vector<cell> cells;  // row by row
  position cursor;          // absolute; the column may be one past the last

  // A grid of the given size, every cell a blank of attribute `attr`.
  static screen_cells blank(extent size, int attr);

  cell& at(int row, int col) { return cells[index(row, col)]; }
  const cell& at(int row, int col) const { return cells[index(row, col)]; }
  // Puts `c` at (row, col). A double-width character also claims the next
  // cell; the other half of any wide character it overwrites becomes a blank
  // of that cell's attribute, so no half character is left behind.
  void put(int row, int col, const cell& c);

 private:
  std::size_t index(int row, int col) const {
    return static_cast<std::size_t>(row) * static_cast<std::size_t>(size.cols) +
           static_cast<std::size_t>(col);
  }
};

}  // namespace leap
