// The text-window layer: windows with frame and title, fields, attributes,
// cursor, scrolling, plain and formatted text, and single characters from the
// keyboard. Written once over a grid of cells; the device under it (the
// simulated PC's screen, or a real terminal) is a `display`.
//
// Positions are (row, column) from 0 inside the current window: the newest
// open one, else the whole screen. Every failure is a run_error: 1201 a window
// that does not fit, 1202 a position or field outside the current window,
// 1203 a window number outside 1-127, 1209 no window to close, 1109 a
// formatted argument with no %-specification left.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace leap {

class display;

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

  void write_field(int row, int col, int length, std::string_view text);
  void color_field(int row, int col, int length, int attr);
  void move_cursor(int row, int col);
  position cursor_at();
  int attr_at(int row, int col);
  void scroll_window(int rows, int cols);
  extent screen_size();

  // One character code 0-255 from the keyboard; a key without a character
  // code gives 0, then its scan code on the next call.
  int get_char();

  void write_text(std::string_view text);
  void write_formatted(std::string_view format, std::initializer_list<std::string_view> args);

  // Ends every window, makes the whole screen current with attribute 7 and
  // writes the two lines of an error report from the bottom row, starting on
  // a new line.
  void write_error_report(std::string_view title, std::string_view message);

 private:
  struct state;
  display& device_;
  state* state_;
};

}  // namespace leap
