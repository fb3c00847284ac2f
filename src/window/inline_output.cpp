#include "window/inline_output.h"

#include <algorithm>

#include "window/utf8_glyphs.h"

namespace leap {

namespace {

constexpr std::size_t kMostPending = std::size_t{64} * 1024;
constexpr std::string_view kClearToEndOfLine = "\x1b[K";

// A line that only returns to its own start: printable text, then one "\r".
bool is_progress_line(std::string_view text) {
  if (text.size() < 2 || text.back() != '\r') return false;
  text.remove_suffix(1);
  return std::none_of(text.begin(), text.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7f;
  });
}

struct cut_text {
  std::string_view text;
  int width;
};

// The longest start of `text` that takes at most `columns` cells.
cut_text cut_to_columns(std::string_view text, int columns) {
  std::size_t bytes = 0;
  int width = 0;
  while (bytes < text.size()) {
    const glyph g = utf8_next_glyph(text.substr(bytes));
    if (width + g.width > columns) break;
    width += g.width;
    bytes += g.length;
  }
  return {text.substr(0, bytes), width};
}

}  // namespace

void inline_output::take_newest_progress() {
  if (!has_newest_progress_) return;
  has_newest_progress_ = false;
  write_progress(newest_progress_, newest_columns_);
}

void inline_output::write_progress(std::string_view line, int columns) {
  if (style_ == inline_style::no_terminal) {
    held_progress_.assign(line);  // cut when written: most are replaced before that
    return;
  }
  // Only the newest of the progress lines not yet sent is sent.
  if (progress_at_ != std::string::npos) pending_.resize(progress_at_);
  progress_at_ = pending_.size();
  // One row: the text cut to fit, the rest of the row cleared.
  const cut_text shown = cut_to_columns(line, columns - 1);
  pending_.append(shown.text);
  if (style_ == inline_style::ansi) {
    pending_.append(kClearToEndOfLine);
  } else {
    pending_.append(static_cast<std::size_t>(std::max(progress_width_ - shown.width, 0)), ' ');
  }
  pending_ += '\r';
  progress_width_ = std::max(progress_width_, shown.width);
}

void inline_output::clear_progress() {
  if (style_ == inline_style::ansi) {
    pending_.append(kClearToEndOfLine);
  } else if (style_ == inline_style::plain) {
    pending_.append(static_cast<std::size_t>(progress_width_), ' ').append("\r");
  }
  progress_width_ = 0;
}

void inline_output::release_held_progress() {
  if (held_progress_.empty()) return;
  pending_.append(cut_to_columns(held_progress_, kColumnsWithoutTerminal).text).append("\n");
  held_progress_.clear();
}

void inline_output::write(std::string_view text, int columns, clock::time_point now) {
  const bool progress = is_progress_line(text);
  if (progress) {
    newest_progress_.assign(text.substr(0, text.size() - 1));  // the "\r" left off
    has_newest_progress_ = true;
    newest_columns_ = columns;
  } else if (!text.empty()) {
    take_newest_progress();
    if (after_progress_) clear_progress();
    release_held_progress();
    pending_ += text;
    progress_at_ = std::string::npos;
  }
  if (!text.empty()) after_progress_ = progress;
  if (now - last_sent_ >= kInterval || pending_.size() > kMostPending) {
    send();
    last_sent_ = now;
  }
}

void inline_output::send() {
  take_newest_progress();
  if (pending_.empty()) return;
  // Told before a progress line goes and after what clears it has gone, so
  // that the watcher never misses one on the screen.
  const bool leaves_progress = after_progress_ && style_ != inline_style::no_terminal;
  if (leaves_progress) note_progress_standing(true);
  send_(pending_);
  if (!leaves_progress) note_progress_standing(false);
  pending_.clear();
  progress_at_ = std::string::npos;
}

void inline_output::note_progress_standing(bool stands) {
  if (stands == progress_stands_) return;
  progress_stands_ = stands;
  if (watcher_) watcher_(stands);
}

void inline_output::flush() {
  take_newest_progress();
  release_held_progress();
  send();
}

bool inline_output::finish() {
  take_newest_progress();
  const bool clears = after_progress_ && style_ != inline_style::no_terminal;
  if (clears) clear_progress();
  after_progress_ = false;
  flush();
  return clears;
}

}  // namespace leap
