// Which items the menu shows and which one is highlighted, and how the view
// moves: the pure part of the menu, apart from the screen and the keys.
#pragma once

namespace leap {

// Fixed when the menu opens, and again when the screen changes size.
struct menu_geometry {
  int item_count;     // at least 1
  int visible_lines;  // item rows of the window, 1 to item_count
};

// While the menu goes on: 0 <= top <= item_count - visible_lines and
// 0 <= line < visible_lines, so that every row shows an item.
struct menu_view {
  int top;   // index, from 0, of the item on row 0
  int line;  // row of the highlighted item, which is item top + line
  friend bool operator==(const menu_view&, const menu_view&) = default;
};

// The view that shows the item wanted on row `wanted` of a page starting at
// `top` (the row may lie outside the page); the view stops at either end of
// the list and never wraps around.
menu_view adjust_view(const menu_geometry& g, int top, int wanted);

// The view that shows item `index` (from 0), scrolled as little as possible:
// on row 0 when it lies above the page, on the last row when below.
menu_view show_item(const menu_geometry& g, const menu_view& view, int index);

// The view of a window laid out again with geometry `g` (the same items, a
// new number of rows): the highlighted item of `view` stays highlighted, on
// the same row where the new page has it, else on its last row, and the
// page is moved as little as that allows while every row still shows an item.
menu_view relaid_view(const menu_geometry& g, const menu_view& view);

}  // namespace leap
