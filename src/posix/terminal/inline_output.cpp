#include "posix/terminal/inline_output.h"

#include <errno.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>

#include "window/utf8_glyphs.h"

namespace leap::posix {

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

void write_fully(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && errno == EAGAIN) {
      pollfd p{fd, POLLOUT, 0};
      poll(&p, 1, 100);
    } else {
      return;
    }
  }
}

void inline_output::write_progress(std::string_view line, int columns) {
  // Only the newest of the progress lines not yet sent is sent.
  if (progress_at_ != std::string::npos) pending_.resize(progress_at_);
  progress_at_ = pending_.size();
  if (columns <= 0) {
    pending_ += line;
    return;
  }
  // One row: the text without its "\r", cut to fit, the rest of the row cleared.
  line.remove_suffix(1);
  std::size_t bytes = 0;
  for (int width = 0; bytes < line.size();) {
    const glyph g = utf8_next_glyph(line.substr(bytes));
    if (width + g.width > columns - 1) break;
    width += g.width;
    bytes += g.length;
  }
  pending_.append(line.substr(0, bytes)).append("\x1b[K\r");
}

void inline_output::write(std::string_view text, int columns, clock::time_point now) {
  const bool progress = is_progress_line(text);
  if (progress) {
    write_progress(text, columns);
  } else {
    if (columns > 0 && after_progress_ && !text.starts_with('\n')) pending_ += "\x1b[K";
    pending_ += text;
    progress_at_ = std::string::npos;
  }
  if (!text.empty()) after_progress_ = progress;
  if (now - last_sent_ >= kInterval || pending_.size() > kMostPending) {
    flush();
    last_sent_ = now;
  }
}

void inline_output::flush() {
  if (pending_.empty()) return;
  write_fully(fd_, pending_);
  pending_.clear();
  progress_at_ = std::string::npos;
}

}  // namespace leap::posix
