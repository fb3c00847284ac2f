/*
 * Keeps a grid of cells and a queue of key codes in memory, so that a window layer can run without
 * a terminal. Tests fill both, the code under test takes keys with get_char, and the cells are
 * read back afterwards. A resize takes two steps: get_char hands out kRedraw and notes the new
 * size, then renew_windows replaces the screen.
 */
#include "support/pc/sim_display.h"

#include <gtest/gtest.h>

namespace leap::pc {

sim_display::sim_display(extent size) : screen_(screen_cells::blank(size, 7)) {}

void sim_display::put(int row, int col, std::string_view text, int attr) {
  for (char byte : text) {
    if (col >= screen_.size.cols) break;
    screen_.at(row, col++) = cell::of(std::string_view(&byte, 1), 1, attr);
  }
}

std::string sim_display::text_at(int row, int col, int length) const {
  std::string text;
  for (int k = col; k < col + length; ++k) text += screen_.at(row, k).text();
  return text;
}

void sim_display::type(int code) { keys_.push_back(code); }

void sim_display::type_text(std::string_view text) {
  // Read as unsigned, so that byte AE gives 174 and not a negative code.
  for (unsigned char byte : text) type(byte);
}

void sim_display::press_scan(int scan) {
  keys_.push_back(0);
  keys_.push_back(scan);
}

glyph sim_display::next_glyph(std::string_view text) const { return {1, 1, text.substr(0, 1)}; }

frame_glyphs sim_display::frame() const {
  // Code page 437: DA BF C0 D9 C4 B3.
  return {"\xDA", "\xBF", "\xC0", "\xD9", "\xC4", "\xB3"};
}

void sim_display::resize_between_keys(extent size) {
  keys_.push_back(kRedraw);
  resizes_.push_back(size);
}

screen_cells& sim_display::renew_windows() {
  if (new_size_) screen_ = screen_cells::blank(*new_size_, 7);
  new_size_.reset();
  return screen_;
}

int sim_display::get_char() {
  if (keys_.empty()) {
    ADD_FAILURE() << "the program read a key the test did not script";
    return 27;
  }
  const int code = keys_.front();
  keys_.pop_front();
  // Not counted as a character; the old screen stays until renew_windows is called.
  if (code == kRedraw) {
    new_size_ = resizes_.front();
    resizes_.pop_front();
    return code;
  }
  ++chars_read_;
  return code;
}

}  // namespace leap::pc
