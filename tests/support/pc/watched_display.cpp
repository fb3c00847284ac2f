/*
 * Records the screen before each key is handed out, so that an entry shows what the program had
 * drawn when it asked.
 */
#include "support/pc/watched_display.h"

namespace leap::pc {

namespace {

std::string without_trailing_blanks(std::string text) {
  // For all blanks, npos + 1 wraps to 0 and everything is erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

}  // namespace

std::vector<std::string> watched_display::rows() {
  std::vector<std::string> all;
  for (int row = 0; row < size().rows; ++row) all.push_back(without_trailing_blanks(row_text(row)));
  return all;
}

int watched_display::get_char() {
  if (!scan_code_next_) {
    const position at = cursor();
    const int cols = size().cols;
    std::vector<int> attrs;
    for (int col = at.col; col < cols; ++col) attrs.push_back(attr_of(at.row, col));
    waits_.push_back({at, without_trailing_blanks(text_at(at.row, at.col, cols - at.col)),
                      attr_of(at.row, at.col), attrs, rows()});
  }
  const int code = sim_display::get_char();
  // Up gives 0, then 72: the 0 sets the flag, so 72 adds no entry.
  scan_code_next_ = !scan_code_next_ && code == 0;
  return code;
}

}  // namespace leap::pc
