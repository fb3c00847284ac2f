// The simulated PC's text screen and keyboard: an 80 x 25 grid of code page
// 437 cells, one byte each, with whatever a test puts there first, and a
// scripted key queue. Tests read the cells back to check what the window
// layer drew.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "window/display.h"

namespace leap::pc {

class sim_display : public display {
 public:
  explicit sim_display(extent size = {25, 80});

  // --- for tests: the screen ---
  screen_cells& screen() { return screen_; }
  // Writes `text` byte by byte from (row, col) with attribute `attr`, as a
  // program before this one left it; the cursor is not moved.
  void put(int row, int col, std::string_view text, int attr = 7);
  // The bytes of `length` cells from (row, col).
  std::string text_at(int row, int col, int length) const;
  std::string row_text(int row) const { return text_at(row, 0, screen_.size.cols); }
  int attr_of(int row, int col) const { return screen_.at(row, col).attr; }
  position cursor() const { return screen_.cursor; }

  // --- for tests: the keyboard ---
  // A key with a character code (Enter is 13, 'a' is 97).
  void type(int code);
  void type_text(std::string_view text);
  // A key without a character code: 0, then its scan code (Up is 72).
  void press_scan(int scan);
  // Between keys: the screen changes to `size`, blank (a terminal's resize;
  // the PC's screen never changes size), and get_char gives kRedraw.
  void resize_between_keys(extent size);
  bool keys_left() const { return !keys_.empty(); }
  // Counts the characters handed out by get_char.
  int chars_read() const { return chars_read_; }

  // Makes the screen fit windows to itself as a terminal does, so that the
  // shared rules for that can be checked on cells that can be read back.
  void fit_windows(bool fit) { fits_windows_ = fit; }

  // --- display ---
  extent size() override { return screen_.size; }
  glyph next_glyph(std::string_view text) const override;
  frame_glyphs frame() const override;
  // Code page 437 has no ellipsis; its "«" stands for the cut-off start.
  std::string_view cut_mark() const override { return "\xAE"; }
  bool fits_windows_to_screen() const override { return fits_windows_; }
  std::string_view why_no_windows() const override { return ""; }
  screen_cells* base_screen() override { return &screen_; }
  void write_inline(std::string_view) override {}
  position inline_cursor() override { return screen_.cursor; }
  void move_inline_cursor(position) override {}
  void write_inline_at(position, std::string_view) override {}
  void write_report(std::string_view) override {}
  void flush() override {}
  screen_cells& begin_windows() override { return screen_; }
  // Where the screen changed size, it is blank at its new size from here on.
  screen_cells& renew_windows() override;
  void show(const screen_cells&) override {}
  void end_windows() override {}
  // The next scripted character; a test that reads more keys than it
  // scripted is a fault of the test, reported as a test failure (Esc is
  // returned so the code under test can end).
  int get_char() override;

 private:
  screen_cells screen_;
  std::deque<int> keys_;
  std::deque<extent> resizes_;      // one for each kRedraw in keys_
  std::optional<extent> new_size_;  // given by the last kRedraw
  bool fits_windows_ = false;
  int chars_read_ = 0;
};

}  // namespace leap::pc
