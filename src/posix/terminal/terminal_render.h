// Draws a grid of cells on a terminal by the cells that changed since the
// last drawing: cursor moves, colours (SGR) only where they change, and the
// frame characters as Unicode or, on a terminal without UTF-8, from its
// line-drawing set.
#pragma once

#include <string>

#include "window/screen_cells.h"

namespace leap::posix {

// The SGR sequence for a PC attribute: 7 is the terminal's default colours,
// 0x70 its reverse video (so the menu follows the user's colour scheme); any
// other attribute is the 16 ANSI colours, bit 7 blinking.
std::string sgr_for_attr(int attr);

// The sequence that moves the cursor to `at` (rows and columns from 0).
std::string cursor_to(position at);

class terminal_renderer {
 public:
  explicit terminal_renderer(bool utf8) : utf8_(utf8) {}

  // Forgets what the terminal shows: the next render() clears the screen and
  // draws everything (after a resize, on resume, at the start).
  void invalidate() { valid_ = false; }

  // The bytes that bring a terminal of `screen` size from what it showed to
  // `grid` (cut to the screen), the cursor ending at the grid's cursor.
  std::string render(const screen_cells& grid, extent screen);

 private:
  void put_cell(std::string& out, const cell& c);
  void move_to(std::string& out, int row, int col);
  void set_attr(std::string& out, int attr);

  bool utf8_;
  bool valid_ = false;
  bool line_drawing_ = false;
  screen_cells shown_;
  int attr_ = -1;        // the terminal's present colours, -1 unknown
  position at_{-1, -1};  // the terminal's cursor, row -1 unknown
};

}  // namespace leap::posix
