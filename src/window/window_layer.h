// The text-window layer: windows with frame and title, fields, attributes,
// cursor, scrolling, plain and formatted text, and single characters from the
// keyboard. Written once over a grid of cells; the device under it (the
// simulated PC's screen, or a real terminal) is a `display`.
//
// Positions are (row, column) from 0 inside the current window: the newest
// open one, else the whole screen. Every failure is a run_error: 1201 a window
// that does not fit, 1202 a position or field outside the current window,
// 1203 a window number outside 1-127, 1209 no window to close, 1109 a
// formatted argument with no %-conversion left.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "error/run_error.h"
#include "window/display.h"
#include "window/screen_cells.h"

namespace leap {

class window_layer {
 public:
  explicit window_layer(display& device);
  ~window_layer();
  window_layer(const window_layer&) = delete;
  window_layer& operator=(const window_layer&) = delete;

  // Absolute position and outer size; cleared to screen_attr; a non-zero
  // frame_attr draws the frame and title and shrinks the inside by one cell
  // per side. Saves the screen beneath and becomes current, cursor top-left.
  void open_window(int number, int screen_attr, int frame_attr, std::string_view title, int row,
                   int col, int height, int width);
  void close_window();
  // Closes every window still open, each restoring what it covered, and
  // gives the screen back (a terminal leaves its alternate screen), also
  // after restart_windows has left none open.
  void close_every_window();
  // For a screen that changed size or must be drawn anew: every window is
  // closed, and the screen beneath them starts again at its present size,
  // drawn whole at the next get_char. A terminal stays on its alternate
  // screen, showing nothing until a window is opened again; the owners of
  // the windows open them again, laid out for the new size.
  void restart_windows();

  void write_field(int row, int col, int length, std::string_view text);
  void color_field(int row, int col, int length, int attr);
  void move_cursor(int row, int col);
  position cursor_at();
  int attr_at(int row, int col);
  void scroll_window(int rows, int cols);
  extent screen_size();

  // One character code 0-255 from the keyboard; a key without a character
  // code gives 0, then its scan code on the next call. Between keys it may
  // give kRedraw (display.h): the screen changed size or is to be drawn anew.
  int get_char();

  // Writes at the cursor: "\n" starts the next line, scrolling the window
  // at its bottom; "\r" returns to the line's start; a tab advances to the
  // next multiple of 8 columns; text wraps at the right edge.
  void write_text(std::string_view text);
  // As write_text, each %s (with an optional "-" for left alignment, a
  // width and a .precision) taking the next argument: "%-65s" pads to 65
  // cells and keeps a longer text whole. "%%" is a "%".
  void write_formatted(std::string_view format, std::initializer_list<std::string_view> args);

  // Whether a progress line written now ("...\r" with no window open)
  // would be seen: always on a readable screen, which shows every line;
  // on a terminal only when the next would not replace it unseen. A walk
  // that skips the lines not due writes the newest one when it ends.
  bool progress_line_due();

  // Puts on the device all text written so far: call it before writing to
  // standard output or standard error, so that the screen reads in order.
  void flush();

  // Ends every window, makes the whole screen current with attribute 7 and
  // writes the two lines of an error report from the bottom row, starting on
  // a new line.
  void write_error_report(std::string_view title, std::string_view message);

  // The cells that `text` takes on this screen: its length in bytes on the
  // PC, its display width on a terminal; never more than its bytes. Sizes
  // of fields and windows for a text are measured with it.
  int text_width(std::string_view text) const;

  // Whether windows are fitted to the screen rather than refused when larger
  // (display::fits_windows_to_screen), and the mark of a cut text there.
  bool fits_windows_to_screen() const;
  std::string_view cut_mark() const;
  // Why no window can be shown although the screen has a size; empty when
  // windows can be shown (display::why_no_windows).
  std::string_view why_no_windows() const;

 private:
  struct window {
    int number;
    int row, col, height, width;  // outer, absolute
    int screen_attr;
    bool framed;
    std::vector<cell> beneath;  // the cells it covers, row by row
    position cursor_beneath;
  };
  // The inside of the current window in absolute cells, the attribute that
  // text and scrolling use there, and whether it is a terminal's own screen.
  struct area {
    int top, left, rows, cols;
    int attr;
    bool inline_terminal;
  };

  area current_area();
  // The errors name the public operation that was called, `step`.
  void check_inside(const area& a, int row, int col, run_step step) const;
  void check_field(const area& a, int row, int col, int length, run_step step) const;
  // The grid of the current window: the window grid, else the readable base screen.
  screen_cells& cells();
  extent screen_extent();
  int text_width_within(std::string_view text, int limit) const;
  // The cells `text` takes, counted no further than `limit`.
  int text_width_up_to(std::string_view text, int limit) const;
  // The bytes of the longest start of `text` that fits in `limit` cells.
  std::size_t cut_to_width(std::string_view text, int limit) const;
  void fill(int row, int col, int height, int width, const cell& c);
  void draw_frame(const window& w, int frame_attr, std::string_view title);
  void put_text(const area& a, std::string_view text);
  void put_tab(const area& a);
  std::size_t put_glyph(const area& a, std::string_view text);
  void restore_beneath(const window& w);
  void new_line(const area& a);
  void scroll_area(const area& a, int rows, int cols);
  struct string_spec {
    bool left = false;
    int width = 0;
    int precision = -1;      // -1: none
    std::size_t length = 0;  // of the conversion's text
  };
  static std::optional<string_spec> parse_spec(std::string_view format);
  void append_formatted(std::string_view format, std::initializer_list<std::string_view> args,
                        run_step step);
  void append_argument(const string_spec& spec, std::string_view arg);

  display& device_;
  screen_cells* grid_ = nullptr;  // where windows are drawn while one is open
  std::vector<window> windows_;
  std::string formatted_;  // reused by write_formatted, which the walk calls per directory
};

}  // namespace leap
