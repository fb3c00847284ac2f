/*
 * Works out colours, sizes and positions for the menu's window and tests an item's first bytes,
 * keeping no state between calls.
 */
#include "menu/list_utilities.h"

namespace leap {

// The three terms fill separate bits, so the sum never carries: 0x1F gives 0x70 + 0x01 + 0x08.
int highlight_attr(int attr) { return ((attr & 7) << 4) + ((attr & 112) >> 4) + (attr & 8); }

extent framed_size(int frame_attr, int height, int width) {
  if (frame_attr == 0) return {height, width};
  return {checked_add(height, 2, steps::framed_size), checked_add(width, 2, steps::framed_size)};
}

position fit_on_screen(window_layer& screen, int row, int col, int height, int width) {
  // On 25 rows a window 10 high asked for at row 20 lands at 15.
  const extent size = screen.screen_size();
  return {smaller_of(row, checked_sub(size.rows, height, steps::fit_on_screen)),
          smaller_of(col, checked_sub(size.cols, width, steps::fit_on_screen))};
}

bool begins_with(std::string_view item, std::string_view lower) {
  // Every text starts with the empty one, so an empty `lower` must be refused or it would pick the
  // first item.
  return !lower.empty() && item.starts_with(lower);
}

}  // namespace leap
