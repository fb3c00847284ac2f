#include "posix/terminal/terminal_render.h"

#include <algorithm>
#include <string_view>

namespace leap::posix {

namespace {

// PC colour order (black, blue, green, cyan, red, magenta, brown, grey) to
// ANSI (black, red, green, yellow, blue, magenta, cyan, white).
constexpr int kAnsiColour[] = {0, 4, 2, 6, 1, 5, 3, 7};

// The frame characters and their letters in the VT100 line-drawing set.
struct line_glyph {
  std::string_view utf8;
  char letter;
};
constexpr line_glyph kLineDrawing[] = {{"┌", 'l'}, {"┐", 'k'}, {"└", 'm'},
                                       {"┘", 'j'}, {"─", 'q'}, {"│", 'x'}};

}  // namespace

std::string sgr_for_attr(int attr) {
  if (attr == 7) return "\x1b[0m";
  if (attr == 0x70) return "\x1b[0;7m";
  const int foreground = ((attr & 8) != 0 ? 90 : 30) + kAnsiColour[attr & 7];
  const int background = 40 + kAnsiColour[(attr >> 4) & 7];
  std::string sgr = "\x1b[0;" + std::to_string(foreground) + ";" + std::to_string(background);
  if ((attr & 0x80) != 0) sgr += ";5";
  return sgr + "m";
}

std::string cursor_to(position at) {
  return "\x1b[" + std::to_string(at.row + 1) + ";" + std::to_string(at.col + 1) + "H";
}

void terminal_renderer::move_to(std::string& out, int row, int col) {
  if (at_.row == row && at_.col == col) return;
  at_ = {row, col};
  out += cursor_to(at_);
}

void terminal_renderer::set_attr(std::string& out, int attr) {
  if (attr == attr_) return;
  out += sgr_for_attr(attr);
  attr_ = attr;
}

void terminal_renderer::put_cell(std::string& out, const cell& c) {
  std::string_view text = c.text();
  if (!utf8_) {
    const auto line = std::find_if(std::begin(kLineDrawing), std::end(kLineDrawing),
                                   [&](const line_glyph& g) { return g.utf8 == text; });
    const bool drawing = line != std::end(kLineDrawing);
    if (drawing != line_drawing_) {
      out += drawing ? "\x1b(0" : "\x1b(B";
      line_drawing_ = drawing;
    }
    if (drawing) {
      out += line->letter;
      return;
    }
    const bool ascii = std::all_of(text.begin(), text.end(),
                                   [](char b) { return static_cast<unsigned char>(b) < 0x80; });
    if (!ascii) {
      out.append(c.width, '?');  // keeps the columns where the terminal cannot show the text
      return;
    }
  }
  out += text;
}

std::string terminal_renderer::render(const screen_cells& grid, extent screen) {
  std::string out = "\x1b[?25l";  // no cursor flicker while drawing
  if (!valid_ || shown_.size != grid.size) {
    out += "\x1b[0m\x1b[H\x1b[2J";
    shown_ = screen_cells::blank(grid.size, 7);
    attr_ = 7;
    at_ = {0, 0};
    valid_ = true;
  }
  const int rows = std::min(grid.size.rows, screen.rows);
  const int cols = std::min(grid.size.cols, screen.cols);
  for (int r = 0; r < rows; ++r) {
    for (int k = 0; k < cols; ++k) {
      if (grid.at(r, k) == shown_.at(r, k)) continue;
      // The second half of a wide character is drawn with its first half.
      const bool second_half = grid.at(r, k).width == 0;
      const int lead = second_half && k > 0 && grid.at(r, k - 1).width == 2 ? k - 1 : k;
      const cell& c = grid.at(r, lead);
      const int width = std::max<int>(c.width, 1);
      move_to(out, r, lead);
      set_attr(out, c.attr);
      if (c.width == 0 || lead + width > cols) {
        put_cell(out, cell::blank(c.attr));  // half a character, or one cut by the edge
      } else {
        put_cell(out, c);
      }
      const int drawn = std::min(width, cols - lead);
      for (int i = 0; i < drawn; ++i) shown_.at(r, lead + i) = grid.at(r, lead + i);
      at_.col = lead + (c.width == 0 || lead + width > cols ? 1 : width);
      k = lead + drawn - 1;
      if (at_.col >= screen.cols) at_ = {-1, -1};  // the terminal may be waiting to wrap
    }
  }
  if (line_drawing_) {
    out += "\x1b(B";
    line_drawing_ = false;
  }
  const position cursor = grid.cursor;
  if (cursor.row < rows && cols > 0) {
    move_to(out, cursor.row, std::min(cursor.col, cols - 1));
  }
  out += "\x1b[?25h";
  return out;
}

}  // namespace leap::posix
