/*
 * Gathers text in pending_ and passes it to send_ in one piece once kInterval has gone by since
 * the last timed send, or once more than kMostPending bytes wait. The clock is looked at only
 * inside write, so the last text stays pending until flush is called. While progress_at_ is set,
 * the pending progress line is the end of pending_, which is why a newer one can replace it by a
 * plain resize.
 */
#include "windows/console/inline_text.h"

#include <algorithm>

#include "window/utf8_glyphs.h"

namespace leap::windows {

namespace {

constexpr std::size_t kMostPending = 64 * 1024;

// A line that only returns to its own start: printable text, then one "\r".
bool is_progress_line(std::string_view text) {
  if (text.size() < 2 || text.back() != '\r') return false;
  text.remove_suffix(1);
  return std::none_of(text.begin(), text.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7f;
  });
}

}  // namespace

std::string inline_text::one_row(std::string_view line, int columns) const {
  line.remove_suffix(1);  // the "\r"
  std::string row;
  int width = 0;
  while (!line.empty()) {
    const glyph g = utf8_next_glyph(line);
    if (width + g.width > columns - 1) break;
    row.append(line.substr(0, g.length));
    width += g.width;
    line.remove_prefix(g.length);
  }
  // With 80 columns, a row cut at 78 cells before a wide glyph gets one blank to reach 79.
  row.append(static_cast<std::size_t>(std::max(0, columns - 1 - width)), ' ');
  return row + "\r";
}

void inline_text::write(std::string_view text, int columns, clock::time_point now) {
  columns_ = columns;
  const bool progress = is_progress_line(text);
  if (progress) {
    // Only the newest of the progress lines not yet sent is sent.
    if (progress_at_ != std::string::npos) pending_.resize(progress_at_);
    progress_at_ = pending_.size();
    pending_ += columns > 1 ? one_row(text, columns) : std::string(text);
  } else {
    if (columns > 1 && after_progress_ && !text.starts_with('\n')) {
      pending_.append(static_cast<std::size_t>(columns - 1), ' ').append("\r");
    }
    pending_ += text;
    progress_at_ = std::string::npos;
  }
  // Empty text leaves the cursor on the progress row, so the flag stands.
  if (!text.empty()) after_progress_ = progress;
  if (now - last_sent_ >= kInterval || pending_.size() > kMostPending) {
    flush();
    last_sent_ = now;
  }
}

void inline_text::flush() {
  if (pending_.empty()) return;
  send_(pending_);
  pending_.clear();
  progress_at_ = std::string::npos;
}

}  // namespace leap::windows
