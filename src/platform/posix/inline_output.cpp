#include "platform/posix/inline_output.h"

#include <errno.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>

#include "platform/posix/utf8_glyphs.h"

namespace leap::posix {

namespace {

constexpr std::size_t kMostPending = 64 * 1024;

// The width of a line that only returns to its own start (printable text,
// then one "\r"), or -1 for any other text.
int overwriting_width(std::string_view text) {
  if (text.size() < 2 || text.back() != '\r') return -1;
  text.remove_suffix(1);
  const bool printable = std::none_of(text.begin(), text.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7f;
  });
  return printable ? utf8_width(text) : -1;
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
  // One row: the text without its "\r", cut to fit, the rest of the row cleared.
  line.remove_suffix(1);
  std::size_t bytes = 0;
  for (int width = 0; bytes < line.size();) {
    const glyph g = utf8_next_glyph(line.substr(bytes));
    if (width + g.width > columns - 1) break;
    width += g.width;
    bytes += g.length;
  }
  if (progress_at_ != std::string::npos) pending_.resize(progress_at_);
  progress_at_ = pending_.size();
  pending_.append(line.substr(0, bytes)).append("\x1b[K\r");
}

void inline_output::write(std::string_view text, int columns, clock::time_point now) {
  const int width = overwriting_width(text);
  if (columns > 0 && width >= 0) {
    write_progress(text, columns);
  } else if (columns > 0) {
    if (after_progress_ && !text.starts_with('\n')) pending_ += "\x1b[K";
    pending_ += text;
    progress_at_ = std::string::npos;
  } else if (width >= 0 && pending_width_ >= 0 && width >= pending_width_) {
    // No terminal: a line that covers all of the pending one shows the same.
    pending_.assign(text);
    pending_width_ = width;
  } else {
    pending_ += text;
    pending_width_ = -1;
  }
  if (!text.empty()) after_progress_ = width >= 0;
  if (now - last_sent_ >= kInterval || pending_.size() > kMostPending) {
    flush();
    last_sent_ = now;
  }
}

void inline_output::flush() {
  if (pending_.empty()) return;
  write_fully(fd_, pending_);
  pending_.clear();
  pending_width_ = 0;
  progress_at_ = std::string::npos;
}

}  // namespace leap::posix
