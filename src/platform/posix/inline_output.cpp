#include "platform/posix/inline_output.h"

#include <errno.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>

#include "platform/posix/utf8_glyphs.h"

namespace leap::posix {

namespace {

constexpr std::size_t kMostPending = 64 * 1024;

// A line that only returns to its own start: printable text, then one "\r".
bool is_overwriting_line(std::string_view text) {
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

void inline_output::write(std::string_view text, int columns, clock::time_point now) {
  // The pending line may be dropped when the new one covers all its columns
  // on the same row: the terminal would show the same either way.
  const bool replaces = is_overwriting_line(pending_) && is_overwriting_line(text) &&
                        utf8_width(text) >= utf8_width(pending_) &&
                        (columns <= 0 || utf8_width(text) < columns);
  if (replaces) {
    pending_.assign(text);
  } else {
    pending_ += text;
  }
  if (now - last_sent_ >= kInterval || pending_.size() > kMostPending) {
    flush();
    last_sent_ = now;
  }
}

void inline_output::flush() {
  if (pending_.empty()) return;
  write_fully(fd_, pending_);
  pending_.clear();
}

}  // namespace leap::posix
