/*
 * Copies cells between the window grid and CHAR_INFO arrays, row by row and one for one. Going
 * out, a cell's text is cut to a single UTF-16 unit and its width becomes the console's flags.
 * Coming back, the flags decide the widths again, and a cell is made wide only where its second
 * half still fits in the row.
 */
#include "win32/console/console_cells.h"

#include "win32/text/wide_text.h"

namespace leap::win32 {

namespace {

constexpr wchar_t kReplacement = 0xFFFD;

wchar_t unit_of(const cell& c) {
  const std::wstring wide = to_wide(c.text());
  if (wide.empty()) return L' ';
  if (wide[0] >= 0xD800 && wide[0] <= 0xDFFF) return kReplacement;
  return wide[0];
}

}  // namespace

std::vector<CHAR_INFO> to_console_cells(const screen_cells& grid, int top, int rows) {
  std::vector<CHAR_INFO> out;
  out.reserve(static_cast<std::size_t>(rows * grid.size.cols));
  for (int r = top; r < top + rows; ++r) {
    // Starts anew in each row, so a second half with no first half before it comes out blank.
    wchar_t wide_unit = L' ';
    for (int k = 0; k < grid.size.cols; ++k) {
      const cell& c = grid.at(r, k);
      CHAR_INFO info{};
      info.Attributes = c.attr;
      if (c.width == 0) {
        info.Char.UnicodeChar = wide_unit;  // the second half repeats the character
        info.Attributes |= COMMON_LVB_TRAILING_BYTE;
      } else {
        info.Char.UnicodeChar = unit_of(c);
        if (c.width == 2) {
          wide_unit = info.Char.UnicodeChar;
          info.Attributes |= COMMON_LVB_LEADING_BYTE;
        }
      }
      out.push_back(info);
    }
  }
  return out;
}

screen_cells from_console_cells(const std::vector<CHAR_INFO>& cells, extent size) {
  screen_cells grid = screen_cells::blank(size, 7);
  for (int r = 0; r < size.rows; ++r) {
    for (int k = 0; k < size.cols; ++k) {
      const CHAR_INFO& info = cells[static_cast<std::size_t>(r * size.cols + k)];
      const auto attr = static_cast<int>(info.Attributes & 0xFF);
      // A trailing flag counts only right after a cell just made wide; elsewhere, as in column 0,
      // the cell is read as an ordinary character.
      if ((info.Attributes & COMMON_LVB_TRAILING_BYTE) != 0 && k > 0 &&
          grid.at(r, k - 1).width == 2) {
        grid.at(r, k) = cell::of({}, 0, attr);
        continue;
      }
      const wchar_t unit = info.Char.UnicodeChar == 0 ? L' ' : info.Char.UnicodeChar;
      const bool wide = (info.Attributes & COMMON_LVB_LEADING_BYTE) != 0 && k + 1 < size.cols;
      grid.at(r, k) = cell::of(to_utf8({&unit, 1}), wide ? 2 : 1, attr);
    }
  }
  return grid;
}

}  // namespace leap::win32
