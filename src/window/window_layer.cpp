#include "window/window_layer.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "error/run_error.h"
#include "window/display.h"

namespace leap {

namespace {

constexpr int kNormalAttr = 7;
constexpr int kMaxWindowNumber = 127;

// The cells of `rows` x `cols`, counted in size_t as screen_cells does.
std::size_t cells_in(int rows, int cols) {
  return static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols);
}

std::string describe(int row, int col) {
  return "row " + std::to_string(row) + ", column " + std::to_string(col);
}

}  // namespace

window_layer::window_layer(display& device) : device_(device) {}

window_layer::~window_layer() {
  // Leave the device as the program found it even when a run ends early.
  close_every_window();
}

// The destructor calls it, so each window is restored in place rather than
// through close_window, whose check for an open window throws.
void window_layer::close_every_window() {
  for (; !windows_.empty(); windows_.pop_back()) restore_beneath(windows_.back());
  if (grid_ != nullptr) {  // windows shown: also after restart_windows left none open
    device_.end_windows();
    grid_ = nullptr;
  }
}

// Unwinds the stack without close_window, which would end window mode on the last one. The saved
// cells go back before renew_windows is called, and grid_ takes the grid it returns. From then on
// grid_ is set although no window is open, so the whole grid is the current area. Does nothing if
// no grid is in use.
void window_layer::restart_windows() {
  if (grid_ == nullptr) return;
  for (; !windows_.empty(); windows_.pop_back()) restore_beneath(windows_.back());
  grid_ = &device_.renew_windows();
}

bool window_layer::fits_windows_to_screen() const { return device_.fits_windows_to_screen(); }

std::string_view window_layer::cut_mark() const { return device_.cut_mark(); }

std::string_view window_layer::why_no_windows() const { return device_.why_no_windows(); }

// The grid in use decides the size, since that is what positions index; the device is asked for
// its own size only when there are no cells to measure.
extent window_layer::screen_extent() {
  if (grid_ != nullptr) return grid_->size;
  if (screen_cells* base = device_.base_screen()) return base->size;
  return device_.size();
}

// Gives the inside of the newest window, one cell smaller on each side if framed: a framed 10 x 40
// window at (5, 20) has its inside at (6, 21) with 8 x 38 cells. With no window it is the whole
// screen, and inline_terminal is set only if neither a window grid nor a base screen exists, so
// callers must test it before they call cells().
window_layer::area window_layer::current_area() {
  if (!windows_.empty()) {
    const window& w = windows_.back();
    const int border = w.framed ? 1 : 0;
    return {w.row + border,       w.col + border, w.height - 2 * border,
            w.width - 2 * border, w.screen_attr,  false};
  }
  const extent size = screen_extent();
  return {0,         0,           size.rows,
          size.cols, kNormalAttr, grid_ == nullptr && device_.base_screen() == nullptr};
}

void window_layer::check_inside(const area& a, int row, int col, run_step step) const {
  if (row < 0 || row >= a.rows || col < 0 || col >= a.cols) {
    throw run_error(error_number::outside_window,
                    describe(row, col) + " is outside the current window of " +
                        std::to_string(a.rows) + " x " + std::to_string(a.cols) + " cells",
                    step);
  }
}

// The start must be a cell of the window even for length 0. In a window of 80 columns, column 70
// takes a length of 10 but not 11.
void window_layer::check_field(const area& a, int row, int col, int length, run_step step) const {
  if (length < 0) {
    throw run_error(
        error_number::outside_window,
        "field at " + describe(row, col) + " has a negative length " + std::to_string(length),
        step);
  }
  check_inside(a, row, col, step);
  // Added as long long, so that a huge length cannot overflow int and pass the test.
  if (static_cast<long long>(col) + length > a.cols) {
    throw run_error(error_number::outside_window,
                    "field of " + std::to_string(length) + " cells at " + describe(row, col) +
                        " runs past the right edge of the current window (" +
                        std::to_string(a.cols) + " columns)",
                    step);
  }
}

void window_layer::fill(int row, int col, int height, int width, const cell& c) {
  for (int r = row; r < row + height; ++r) {
    for (int k = col; k < col + width; ++k) grid_->put(r, k, c);
  }
}

// Draws on the border cells only. The lines and corners come first because the title then
// overwrites part of the top line.
void window_layer::draw_frame(const window& w, int frame_attr, std::string_view title) {
  const frame_glyphs f = device_.frame();
  auto line = [&](std::string_view g) { return cell::of(g, 1, frame_attr); };
  const int bottom = w.row + w.height - 1;
  const int right = w.col + w.width - 1;
  for (int k = w.col + 1; k < right; ++k) {
    grid_->put(w.row, k, line(f.horizontal));
    grid_->put(bottom, k, line(f.horizontal));
  }
  for (int r = w.row + 1; r < bottom; ++r) {
    grid_->put(r, w.col, line(f.vertical));
    grid_->put(r, right, line(f.vertical));
  }
  grid_->put(w.row, w.col, line(f.top_left));
  grid_->put(w.row, right, line(f.top_right));
  grid_->put(bottom, w.col, line(f.bottom_left));
  grid_->put(bottom, right, line(f.bottom_right));

  // The title, cut to the width between the corners, starts after the
  // corner and (width - 1 - L) div 2 horizontal lines.
  const int room = w.width - 2;
  const int shown = text_width_within(title, room);
  // For a width of 20 and a title of 5 cells, (20 - 1 - 5) / 2 = 7 lines come first, so the title
  // starts 8 columns right of the corner. A title of the full 18 cells starts next to the corner
  // and ends just before the other one.
  int k = w.col + 1 + (w.width - 1 - shown) / 2;
  const int end_col = k + shown;
  while (!title.empty()) {
    const glyph g = device_.next_glyph(title);
    if (g.width == 0) {
      if (k > w.col + 1) grid_->at(w.row, k - 1).append(g.shown);
    } else {
      // A wide character that would pass the measured end is left out whole, which keeps the right
      // corner intact.
      if (k + g.width > end_col) break;
      grid_->put(w.row, k, cell::of(g.shown, g.width, frame_attr));
      k += g.width;
    }
    title.remove_prefix(g.length);
  }
}

void window_layer::open_window(int number, int screen_attr, int frame_attr, std::string_view title,
                               int row, int col, int height, int width) {
  if (number < 1 || number > kMaxWindowNumber) {
    throw run_error(error_number::bad_window_number,
                    "window number " + std::to_string(number) + " is outside 1 to 127",
                    steps::open_window);
  }
  if (const std::string_view why = device_.why_no_windows(); !why.empty()) {
    throw run_error(error_number::window_does_not_fit,
                    "window " + std::to_string(number) + " cannot be shown: " + std::string(why),
                    steps::open_window);
  }
  const extent screen = screen_extent();
  const int least = frame_attr != 0 ? 3 : 1;
  const bool fits = row >= 0 && col >= 0 && height >= least && width >= least &&
                    static_cast<long long>(row) + height <= screen.rows &&
                    static_cast<long long>(col) + width <= screen.cols;
  if (!fits) {
    if (screen.rows == 0 || screen.cols == 0) {
      throw run_error(error_number::window_does_not_fit,
                      "there is no terminal to show window " + std::to_string(number) + " on",
                      steps::open_window);
    }
    throw run_error(error_number::window_does_not_fit,
                    "window " + std::to_string(number) + " of " + std::to_string(height) + " x " +
                        std::to_string(width) + " cells at " + describe(row, col) +
                        " does not fit the screen of " + std::to_string(screen.rows) + " x " +
                        std::to_string(screen.cols),
                    steps::open_window);
  }
  if (grid_ == nullptr) grid_ = &device_.begin_windows();

  window w{number, row, col, height, width, screen_attr, frame_attr != 0, {}, grid_->cursor};
  w.beneath.reserve(cells_in(height, width));
  for (int r = row; r < row + height; ++r) {
    for (int k = col; k < col + width; ++k) w.beneath.push_back(grid_->at(r, k));
  }
  fill(row, col, height, width, cell::blank(screen_attr));
  windows_.push_back(std::move(w));
  if (frame_attr != 0) draw_frame(windows_.back(), frame_attr, title);
  const area inside = current_area();
  grid_->cursor = {inside.top, inside.left};
}

// Expects w to be the newest window, as an older one would write its saved cells over those above
// it. The cells are read back in the row order in which open_window stored them.
void window_layer::restore_beneath(const window& w) {
  auto saved = w.beneath.begin();
  for (int r = w.row; r < w.row + w.height; ++r) {
    // Assigned directly, not through put: putting back the second half of a wide character would
    // blank the first half restored just before it.
    for (int k = w.col; k < w.col + w.width; ++k) grid_->at(r, k) = *saved++;
  }
  grid_->cursor = w.cursor_beneath;
}

void window_layer::close_window() {
  if (windows_.empty()) {
    throw run_error(error_number::no_window_to_close, "there is no window to close",
                    steps::close_window);
  }
  restore_beneath(windows_.back());
  windows_.pop_back();
  // The last window takes window mode with it. Clearing grid_ makes later calls use the base
  // screen or the inline terminal again.
  if (windows_.empty()) {
    device_.end_windows();
    grid_ = nullptr;
  }
}

// Fills exactly length cells: the text is cut if too long and followed by blanks if too short. On
// a grid each cell keeps the attribute it had, so a field coloured earlier stays coloured. On an
// inline terminal the same characters are gathered in shown and sent in one call.
void window_layer::write_field(int row, int col, int length, std::string_view text) {
  const area a = current_area();
  check_field(a, row, col, length, steps::write_field);
  std::string shown;  // what a terminal gets inline
  int k = 0;
  while (!text.empty() && k < length) {
    const glyph g = device_.next_glyph(text);
    text.remove_prefix(g.length);
    if (g.width == 0) {
      // A mark at the very start has no character of this field to join, and adding it would
      // change the cell to the left.
      if (k == 0) continue;
      if (a.inline_terminal) {
        shown += g.shown;
      } else {
        // The cell to the left may be the empty second half of a wide character; the mark then
        // belongs to the first half, one cell further left.
        cell& before = cells().at(a.top + row, a.left + col + k - 1);
        (before.width == 0 ? cells().at(a.top + row, a.left + col + k - 2) : before)
            .append(g.shown);
      }
      continue;
    }
    // A wide character is not split: in a field of 4 cells, "abc" followed by one stops at 3, and
    // the last cell becomes a blank.
    if (k + g.width > length) break;
    if (a.inline_terminal) {
      shown += g.shown;
    } else {
      screen_cells& grid = cells();
      const int attr = grid.at(a.top + row, a.left + col + k).attr;
      grid.put(a.top + row, a.left + col + k, cell::of(g.shown, g.width, attr));
    }
    k += g.width;
  }
  for (; k < length; ++k) {
    if (a.inline_terminal) {
      shown += ' ';
    } else {
      screen_cells& grid = cells();
      grid.put(a.top + row, a.left + col + k,
               cell::blank(grid.at(a.top + row, a.left + col + k).attr));
    }
  }
  if (a.inline_terminal) device_.write_inline_at({row, col}, shown);
}

// Must not be called for an inline terminal: with no grid and no base screen there is nothing to
// dereference.
screen_cells& window_layer::cells() { return grid_ != nullptr ? *grid_ : *device_.base_screen(); }

void window_layer::color_field(int row, int col, int length, int attr) {
  const area a = current_area();
  check_field(a, row, col, length, steps::color_field);
  // A terminal's own screen cannot be read back, so its text cannot be
  // redrawn in another colour; nothing changes there.
  if (a.inline_terminal) return;
  screen_cells& grid = cells();
  for (int k = 0; k < length; ++k) {
    grid.at(a.top + row, a.left + col + k).attr = static_cast<std::uint8_t>(attr);
  }
}

// Unlike a field, the cursor may stand one past the last column, as it does after a full line: in
// 25 x 80 cells column 80 is accepted, but row 25 is not.
void window_layer::move_cursor(int row, int col) {
  const area a = current_area();
  if (row < 0 || row >= a.rows || col < 0 || col > a.cols) {
    throw run_error(error_number::outside_window,
                    "cursor position " + describe(row, col) + " is outside the current window of " +
                        std::to_string(a.rows) + " x " + std::to_string(a.cols) + " cells",
                    steps::move_cursor);
  }
  if (a.inline_terminal) {
    device_.move_inline_cursor({row, col});
    return;
  }
  cells().cursor = {a.top + row, a.left + col};
}

position window_layer::cursor_at() {
  const area a = current_area();
  if (a.inline_terminal) {
    // A terminal's answer may lie outside the screen (one resized as it
    // answered, or one that reports no size): the nearest cell of the screen.
    const position at = device_.inline_cursor();
    // Must come before the clamp, whose upper bound would be -1, below its lower bound, for an
    // empty screen.
    if (a.rows == 0 || a.cols == 0) return {0, 0};
    return {std::clamp(at.row, 0, a.rows - 1), std::clamp(at.col, 0, a.cols - 1)};
  }
  const position at = cells().cursor;
  return {at.row - a.top, at.col - a.left};
}

int window_layer::attr_at(int row, int col) {
  const area a = current_area();
  // Without a screen there is no cell at all: the normal attribute, as a
  // terminal, whose cells cannot be read back, gives for every cell.
  if (a.inline_terminal && a.rows == 0) return kNormalAttr;
  check_inside(a, row, col, steps::attr_at);
  if (a.inline_terminal) return device_.inline_attr({row, col});
  return cells().at(a.top + row, a.left + col).attr;
}

void window_layer::scroll_window(int rows, int cols) {
  const area a = current_area();
  if (a.inline_terminal) return;  // a terminal scrolls its own screen as text arrives
  scroll_area(a, rows, cols);
}

void window_layer::scroll_area(const area& a, int rows, int cols) {
  screen_cells& grid = cells();
  const cell blank = cell::blank(a.attr);
  if (std::abs(static_cast<long long>(rows)) >= a.rows ||
      std::abs(static_cast<long long>(cols)) >= a.cols) {
    for (int r = 0; r < a.rows; ++r) {
      for (int k = 0; k < a.cols; ++k) grid.at(a.top + r, a.left + k) = blank;
    }
    grid.cursor = {a.top, a.left};
    return;
  }
  if (rows == 0 && cols == 0) return;
  std::vector<cell> before;
  before.reserve(cells_in(a.rows, a.cols));
  for (int r = 0; r < a.rows; ++r) {
    for (int k = 0; k < a.cols; ++k) before.push_back(grid.at(a.top + r, a.left + k));
  }
  for (int r = 0; r < a.rows; ++r) {
    for (int k = 0; k < a.cols; ++k) {
      const int from_r = r + rows;
      const int from_k = k + cols;
      const bool inside = from_r >= 0 && from_r < a.rows && from_k >= 0 && from_k < a.cols;
      grid.at(a.top + r, a.left + k) =
          inside ? before[cells_in(from_r, a.cols) + static_cast<std::size_t>(from_k)] : blank;
    }
    // A wide character cut in two by a sideways shift leaves no half behind.
    cell& first = grid.at(a.top + r, a.left);
    if (first.width == 0) first = cell::blank(first.attr);
    cell& last = grid.at(a.top + r, a.left + a.cols - 1);
    if (last.width == 2) last = cell::blank(last.attr);
  }
}

extent window_layer::screen_size() { return device_.size(); }

// Hands over the grid before asking for a key, so what was drawn since the last call is on the
// device while the user decides.
int window_layer::get_char() {
  if (grid_ != nullptr) device_.show(*grid_);
  return device_.get_char();
}

}  // namespace leap
