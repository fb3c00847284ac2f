/*
 * Draws text windows on a grid of cells lent by the display, or passes text straight to the
 * terminal when no window is open and the device has no base screen. Most operations ask
 * current_area() for the region they may touch, check their arguments against it, and add its top
 * and left to reach grid cells. Windows form a stack: opening one saves the cells and cursor under
 * it and closing puts them back, so the newest goes first. begin_windows() and end_windows()
 * bracket the time that a window is open. Drawing only changes cells; get_char() hands the grid to
 * the device to be shown.
 */
#include "platform/window_layer.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/display.h"
#include "platform/run_error.h"

namespace leap {

namespace {

constexpr int kNormalAttr = 7;
constexpr int kTabWidth = 8;
constexpr int kMaxWindowNumber = 127;

// `text` must not be empty, since front() needs a first character; put_text() tests that before
// each round of its loop.
bool is_control(std::string_view text, char byte) { return text.front() == byte; }

std::string describe(int row, int col) {
  return "row " + std::to_string(row) + ", column " + std::to_string(col);
}

}  // namespace

window_layer::window_layer(display& device) : device_(device) {}

window_layer::~window_layer() {
  // Leave the device as the program found it even when a run ends early.
  while (!windows_.empty()) close_window();
}

// While windows are open the grid's own size counts, so a new window is checked against the cells
// that really exist, not against what the device reports at that moment.
extent window_layer::screen_extent() {
  if (grid_ != nullptr) return grid_->size;
  if (screen_cells* base = device_.base_screen()) return base->size;
  return device_.size();
}

// A frame takes one cell per side: a framed 5 x 20 window at (2, 3) gives an area of 3 x 18
// starting at (3, 4). The last member is true only with no window and no base screen; callers test
// it before using cells().
window_layer::area window_layer::current_area() {
  if (!windows_.empty()) {
    const window& w = windows_.back();
    const int border = w.framed ? 1 : 0;
    return {w.row + border,       w.col + border, w.height - 2 * border,
            w.width - 2 * border, w.screen_attr,  false};
  }
  const extent size = screen_extent();
  return {0, 0, size.rows, size.cols, kNormalAttr, device_.base_screen() == nullptr};
}

// An area without rows or columns refuses every position, since no index is both at least 0 and
// below 0.
void window_layer::check_inside(const area& a, int row, int col, std::source_location where) const {
  if (row < 0 || row >= a.rows || col < 0 || col >= a.cols) {
    throw run_error(error_number::outside_window,
                    describe(row, col) + " is outside the current window of " +
                        std::to_string(a.rows) + " x " + std::to_string(a.cols) + " cells",
                    where);
  }
}

// A length of 0 is accepted, but the start must still be a real cell: in 80 columns an empty field
// may start at column 79, not at 80.
void window_layer::check_field(const area& a, int row, int col, int length,
                               std::source_location where) const {
  if (length < 0) {
    throw run_error(
        error_number::outside_window,
        "field at " + describe(row, col) + " has a negative length " + std::to_string(length),
        where);
  }
  check_inside(a, row, col, where);
  // The sum is widened first, because a huge length added to `col` could overflow an int. In 80
  // columns, column 70 with length 10 just passes.
  if (static_cast<long long>(col) + length > a.cols) {
    throw run_error(error_number::outside_window,
                    "field of " + std::to_string(length) + " cells at " + describe(row, col) +
                        " runs past the right edge of the current window (" +
                        std::to_string(a.cols) + " columns)",
                    where);
  }
}

// Takes screen coordinates, not window ones, and needs grid_ to be set.
void window_layer::fill(int row, int col, int height, int width, const cell& c) {
  for (int r = row; r < row + height; ++r) {
    for (int k = col; k < col + width; ++k) grid_->put(r, k, c);
  }
}

// The window must be on the grid already, with at least 3 x 3 cells. The loops leave out the
// corners, which are put separately, and the title comes last because it overwrites part of the
// top line.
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
  // A window 20 wide at column 0 with a title of 5 cells gives k = 0 + 1 + 14 / 2 = 8, so the
  // title takes columns 8 to 12. A title of 18 cells starts at column 1 and ends just before the
  // right corner.
  int k = w.col + 1 + (w.width - 1 - shown) / 2;
  const int end_col = k + shown;
  while (!title.empty()) {
    const glyph g = device_.next_glyph(title);
    if (g.width == 0) {
      // Without this test a combining character that opens a title filling the whole line would be
      // added to the corner.
      if (k > w.col + 1) grid_->at(w.row, k - 1).append(g.shown);
    } else {
      if (k + g.width > end_col) break;
      grid_->put(w.row, k, cell::of(g.shown, g.width, frame_attr));
      k += g.width;
    }
    title.remove_prefix(g.length);
  }
}

// Every check comes before the device or the stack is touched, so a refused window leaves the
// screen and the open windows as they were.
void window_layer::open_window(int number, int screen_attr, int frame_attr, std::string_view title,
                               int row, int col, int height, int width) {
  if (number < 1 || number > kMaxWindowNumber) {
    throw run_error(error_number::bad_window_number,
                    "window number " + std::to_string(number) + " is outside 1 to 127");
  }
  const extent screen = screen_extent();
  // A frame needs 3 cells each way, so that one cell is left between its two sides.
  const int least = frame_attr != 0 ? 3 : 1;
  // Touching the last row or column is allowed: on 25 rows, row 20 with height 5 fits, as 25 <=
  // 25. The sums are widened so that large arguments cannot wrap round and pass.
  const bool fits = row >= 0 && col >= 0 && height >= least && width >= least &&
                    static_cast<long long>(row) + height <= screen.rows &&
                    static_cast<long long>(col) + width <= screen.cols;
  if (!fits) {
    if (screen.rows == 0 || screen.cols == 0) {
      throw run_error(error_number::window_does_not_fit,
                      "there is no terminal to show window " + std::to_string(number) + " on");
    }
    throw run_error(error_number::window_does_not_fit,
                    "window " + std::to_string(number) + " of " + std::to_string(height) + " x " +
                        std::to_string(width) + " cells at " + describe(row, col) +
                        " does not fit the screen of " + std::to_string(screen.rows) + " x " +
                        std::to_string(screen.cols));
  }
  // Only the first window starts window mode; later ones share its grid. This has to precede the
  // next lines, which read the cursor and the cells beneath from grid_.
  if (windows_.empty()) grid_ = &device_.begin_windows();

  window w{number, row, col, height, width, screen_attr, frame_attr != 0, {}, grid_->cursor};
  w.beneath.reserve(static_cast<std::size_t>(height * width));
  for (int r = row; r < row + height; ++r) {
    for (int k = col; k < col + width; ++k) w.beneath.push_back(grid_->at(r, k));
  }
  fill(row, col, height, width, cell::blank(screen_attr));
  // `w` is moved from here, so the code below uses windows_.back(). The push must come before
  // current_area() is asked, or the cursor would land in the window underneath.
  windows_.push_back(std::move(w));
  if (frame_attr != 0) draw_frame(windows_.back(), frame_attr, title);
  const area inside = current_area();
  grid_->cursor = {inside.top, inside.left};
}

// Reads the saved cells row by row, in the order open_window() stored them. They may hold parts of
// older windows, so restoring any but the newest would overwrite later drawing.
void window_layer::restore_beneath(const window& w) {
  auto saved = w.beneath.begin();
  for (int r = w.row; r < w.row + w.height; ++r) {
    for (int k = w.col; k < w.col + w.width; ++k) grid_->at(r, k) = *saved++;
  }
  grid_->cursor = w.cursor_beneath;
}

void window_layer::close_window() {
  if (windows_.empty()) {
    throw run_error(error_number::no_window_to_close, "there is no window to close");
  }
  restore_beneath(windows_.back());
  windows_.pop_back();
  // The cells are restored before end_windows() runs, while the grid is still in use. grid_ must
  // then become null, because screen_extent(), cells() and get_char() take a set pointer to mean
  // that a window is open.
  if (windows_.empty()) {
    device_.end_windows();
    grid_ = nullptr;
  }
}

// Fills the field from the left until the next character does not fit, then pads with blanks. On a
// grid each cell keeps its attribute and only the characters change; on an inline terminal the
// whole field is collected in `shown` and sent in one call.
void window_layer::write_field(int row, int col, int length, std::string_view text) {
  const area a = current_area();
  check_field(a, row, col, length);
  std::string shown;  // what a terminal gets inline
  int k = 0;
  while (!text.empty() && k < length) {
    const glyph g = device_.next_glyph(text);
    text.remove_prefix(g.length);
    if (g.width == 0) {
      // A combining character at the start has no cell of this field to join, so it is dropped
      // rather than added to the cell on the left.
      if (k == 0) continue;
      if (a.inline_terminal) {
        shown += g.shown;
      } else {
        // A width of 0 marks the right half of a wide character, so the combining character goes
        // to the cell two back, which holds the character itself.
        cell& before = cells().at(a.top + row, a.left + col + k - 1);
        (before.width == 0 ? cells().at(a.top + row, a.left + col + k - 2) : before)
            .append(g.shown);
      }
      continue;
    }
    // A wide character is not split at the field's end: a field of 5 cells given three characters
    // of 2 cells shows two of them and one blank.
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
  // An inline area starts at (0, 0), so the caller's position needs no offset.
  if (a.inline_terminal) device_.write_inline_at({row, col}, shown);
}

// Needs an open window or a base screen. The base pointer is dereferenced untested, which is why
// callers deal with the inline terminal first.
screen_cells& window_layer::cells() { return grid_ != nullptr ? *grid_ : *device_.base_screen(); }

void window_layer::color_field(int row, int col, int length, int attr) {
  const area a = current_area();
  check_field(a, row, col, length);
  // A terminal's own screen cannot be read back, so its text cannot be
  // redrawn in another colour; nothing changes there.
  if (a.inline_terminal) return;
  screen_cells& grid = cells();
  for (int k = 0; k < length; ++k) {
    // Only the low 8 bits of `attr` are kept.
    grid.at(a.top + row, a.left + col + k).attr = static_cast<std::uint8_t>(attr);
  }
}

// Unlike check_inside(), this accepts the column just past the last cell: in 80 columns, 80 passes
// and 81 is refused. Rows have no such allowance.
void window_layer::move_cursor(int row, int col) {
  const area a = current_area();
  if (row < 0 || row >= a.rows || col < 0 || col > a.cols) {
    throw run_error(error_number::outside_window,
                    "cursor position " + describe(row, col) + " is outside the current window of " +
                        std::to_string(a.rows) + " x " + std::to_string(a.cols) + " cells");
  }
  if (a.inline_terminal) {
    device_.move_inline_cursor({row, col});
    return;
  }
  cells().cursor = {a.top + row, a.left + col};
}

position window_layer::cursor_at() {
  const area a = current_area();
  if (a.inline_terminal) return device_.inline_cursor();
  const position at = cells().cursor;
  return {at.row - a.top, at.col - a.left};
}

int window_layer::attr_at(int row, int col) {
  const area a = current_area();
  check_inside(a, row, col);
  // Cells written before the program started cannot be read from a terminal.
  if (a.inline_terminal) return kNormalAttr;
  return cells().at(a.top + row, a.left + col).attr;
}

void window_layer::scroll_window(int rows, int cols) {
  const area a = current_area();
  if (a.inline_terminal) return;  // a terminal scrolls its own screen as text arrives
  scroll_area(a, rows, cols);
}

// Cell (r, k) receives the old cell (r + rows, k + cols), so positive values move text up and
// left, and uncovered cells become blanks in the area's attribute. With 3 rows and rows = 1, rows
// 1 and 2 move to 0 and 1 and row 2 is blanked. The cursor moves only when a shift as large as the
// area clears it.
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
  // Source and target overlap, so the old cells are copied first: with rows = -1, filling row 1
  // from row 0 would otherwise destroy what row 2 needs.
  std::vector<cell> before;
  before.reserve(static_cast<std::size_t>(a.rows * a.cols));
  for (int r = 0; r < a.rows; ++r) {
    for (int k = 0; k < a.cols; ++k) before.push_back(grid.at(a.top + r, a.left + k));
  }
  for (int r = 0; r < a.rows; ++r) {
    for (int k = 0; k < a.cols; ++k) {
      const int from_r = r + rows;
      const int from_k = k + cols;
      const bool inside = from_r >= 0 && from_r < a.rows && from_k >= 0 && from_k < a.cols;
      grid.at(a.top + r, a.left + k) =
          inside ? before[static_cast<std::size_t>(from_r * a.cols + from_k)] : blank;
    }
    // A wide character cut in two by a sideways shift leaves no half behind.
    cell& first = grid.at(a.top + r, a.left);
    if (first.width == 0) first = cell::blank(first.attr);
    cell& last = grid.at(a.top + r, a.left + a.cols - 1);
    if (last.width == 2) last = cell::blank(last.attr);
  }
}

extent window_layer::screen_size() { return device_.size(); }

// The grid is shown before waiting, so the user sees everything drawn since the last key when
// choosing the next one.
int window_layer::get_char() {
  if (grid_ != nullptr) device_.show(*grid_);
  return device_.read_char();
}

// On the last row the text scrolls up by one and the cursor keeps its row, so it does not leave
// the area.
void window_layer::new_line(const area& a) {
  screen_cells& grid = cells();
  grid.cursor.col = a.left;
  if (grid.cursor.row + 1 < a.top + a.rows) {
    ++grid.cursor.row;
  } else {
    scroll_area(a, 1, 0);
  }
}

// `at` refers to the grid's own cursor, so moves made by new_line() take effect here at once. The
// area must have at least one row and one column.
void window_layer::put_text(const area& a, std::string_view text) {
  screen_cells& grid = cells();
  position& at = grid.cursor;
  while (!text.empty()) {
    if (is_control(text, '\n')) {
      new_line(a);
      text.remove_prefix(1);
      continue;
    }
    if (is_control(text, '\r')) {
      at.col = a.left;
      text.remove_prefix(1);
      continue;
    }
    if (is_control(text, '\t')) {
      // Stops count from the area's left edge: column 5 goes to (5 / 8 + 1) * 8 = 8, and column 8,
      // already on a stop, goes to 16. The cells passed over are blanked, and a tab that reaches
      // the right edge ends there and wraps.
      const int stop = ((at.col - a.left) / kTabWidth + 1) * kTabWidth;
      while (at.col - a.left < stop && at.col - a.left < a.cols)
        grid.put(at.row, at.col++, cell::blank(a.attr));
      if (at.col - a.left >= a.cols) new_line(a);
      text.remove_prefix(1);
      continue;
    }
    const glyph g = device_.next_glyph(text);
    text.remove_prefix(g.length);
    if (g.width == 0) {
      // At the left edge, also just after a full row has wrapped, no cell on this row can take the
      // combining character, and it is dropped.
      if (at.col > a.left) {
        cell& before = grid.at(at.row, at.col - 1);
        (before.width == 0 ? grid.at(at.row, at.col - 2) : before).append(g.shown);
      }
      continue;
    }
    if (at.col - a.left + g.width > a.cols) new_line(a);  // a wide character at the last column
    if (g.width > a.cols) continue;                       // never fits this window
    grid.put(at.row, at.col, cell::of(g.shown, g.width, a.attr));
    at.col += g.width;
    // Wrapping happens as soon as the last column is filled, so in 10 columns ten letters followed
    // by a newline move the cursor down two rows.
    if (at.col - a.left >= a.cols) new_line(a);
  }
}

void window_layer::write_text(std::string_view text) {
  // The walk's progress line comes here once per directory: the terminal's
  // own screen takes it without asking the terminal for its size.
  if (windows_.empty() && device_.base_screen() == nullptr) {
    device_.write_inline(text);
    return;
  }
  const area a = current_area();
  if (a.rows == 0 || a.cols == 0) return;
  put_text(a, text);
}

// Expands %% and %[-][width][.precision]s at the end of formatted_, counting width and precision
// in screen cells, not bytes. The cut comes before the padding is measured: "%-6.3s" with "abcdef"
// gives "abc" and three blanks. Text wider than `width` is kept whole.
void window_layer::append_formatted(std::string_view format,
                                    std::initializer_list<std::string_view> args) {
  auto next = args.begin();
  std::size_t i = 0;
  auto digits = [&]() {
    long long n = 0;
    while (i < format.size() && format[i] >= '0' && format[i] <= '9') {
      // The cap is applied at each digit, so a long number cannot overflow while its digits are
      // still all consumed. No digits at all give 0, so "%.s" prints nothing.
      n = std::min<long long>(n * 10 + (format[i] - '0'), 1 << 20);
      ++i;
    }
    return static_cast<int>(n);
  };
  while (i < format.size()) {
    const char c = format[i];
    if (c != '%') {
      formatted_ += c;
      ++i;
      continue;
    }
    const std::size_t start = i++;
    if (i < format.size() && format[i] == '%') {
      formatted_ += '%';
      ++i;
      continue;
    }
    const bool left = i < format.size() && format[i] == '-';
    if (left) ++i;
    const int width = digits();
    int precision = -1;
    if (i < format.size() && format[i] == '.') {
      ++i;
      precision = digits();
    }
    if (i >= format.size() || format[i] != 's' || next == args.end()) {
      // Not a specification this layer knows, or no argument for it: the
      // text stands as written, so the fault shows on the screen.
      formatted_ += format.substr(start, i < format.size() ? i + 1 - start : i - start);
      // `next` has not moved, so the argument goes to the following specification: "%d%s" with "x"
      // gives "%dx".
      if (i < format.size()) ++i;
      continue;
    }
    ++i;
    std::string_view arg = *next++;
    if (precision >= 0) arg = arg.substr(0, cut_to_width(arg, precision));
    const int pad = std::max(0, width - text_width(arg));
    if (!left) formatted_.append(static_cast<std::size_t>(pad), ' ');
    formatted_ += arg;
    if (left) formatted_.append(static_cast<std::size_t>(pad), ' ');
  }
  if (next != args.end()) {
    throw run_error(error_number::format_argument_left,
                    "formatted write \"" + std::string(format) +
                        "\" has no %-specification for argument " +
                        std::to_string(next - args.begin() + 1));
  }
}

// Nothing is written until the whole text is built, so a leftover argument throws before any
// output.
void window_layer::write_formatted(std::string_view format,
                                   std::initializer_list<std::string_view> args) {
  formatted_.clear();
  append_formatted(format, args);
  write_text(formatted_);
}

void window_layer::write_error_report(std::string_view title, std::string_view message) {
  while (!windows_.empty()) close_window();
  std::string report;
  report.append(title).append("\n").append(message).append("\n");
  screen_cells* base = device_.base_screen();
  if (base == nullptr) {
    device_.write_report(report);
    return;
  }
  if (base->size.rows == 0 || base->size.cols == 0) return;
  // From the bottom row the leading newline scrolls the screen up, and the report starts on a
  // fresh line. With every window closed, current_area() is the whole base screen.
  base->cursor = {base->size.rows - 1, 0};
  put_text(current_area(), "\n" + report);
}

// Gives a count of bytes that ends between characters. Combining characters after the last one
// that fits are included, as they add no width. With characters of 2 cells and a limit of 5, two
// are taken, so the result may fill less than the limit.
std::size_t window_layer::cut_to_width(std::string_view text, int limit) const {
  std::size_t bytes = 0;
  int width = 0;
  while (bytes < text.size()) {
    const glyph g = device_.next_glyph(text.substr(bytes));
    if (width + g.width > limit) break;
    width += g.width;
    bytes += g.length;
  }
  return bytes;
}

int window_layer::text_width_within(std::string_view text, int limit) const {
  return text_width(text.substr(0, cut_to_width(text, limit)));
}

// The leading run of bytes below 0x80 is counted without asking the device, which keeps plain text
// cheap; from the first other byte on, every character goes through next_glyph().
int window_layer::text_width(std::string_view text) const {
  long long width = 0;
  while (!text.empty() && static_cast<unsigned char>(text.front()) < 0x80) {
    ++width;  // a byte below 0x80 is one cell on every display
    text.remove_prefix(1);
  }
  while (!text.empty()) {
    const glyph g = device_.next_glyph(text);
    width += g.width;
    text.remove_prefix(g.length);
  }
  return static_cast<int>(std::min<long long>(width, 0x7fffffff));
}

int window_layer::character_length(unsigned char lead) const {
  return device_.character_length(lead);
}

}  // namespace leap
