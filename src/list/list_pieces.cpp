#include "list/list_pieces.h"

#include <algorithm>
#include <cstring>

#include "list/list_syntax.h"

namespace leap {

namespace {

// The largest buffer: the longest line and its line feed.
constexpr std::size_t largest_piece = longest_line + 1;

// The index of the last line feed in [begin, end), or end when none.
std::size_t last_line_feed(const char* bytes, std::size_t begin, std::size_t end) {
  for (std::size_t at = end; at > begin; --at) {
    if (bytes[at - 1] == '\n') return at - 1;
  }
  return end;
}

}  // namespace

line_pieces::line_pieces(const readable_file& file, std::size_t from, std::size_t to,
                         std::size_t piece_size)
    : file_(file),
      to_(to),
      size_(file.size()),
      capacity_(std::clamp<std::size_t>(piece_size, 1, largest_piece)) {
  // No line begins at or past the end.
  done_ = from >= to || (from > 0 && from >= size_);
  if (done_) return;
  buffer_ = std::make_unique_for_overwrite<char[]>(capacity_);
  // The byte before `from` tells whether a line begins there.
  skipping_ = from > 0;
  buffer_offset_ = skipping_ ? from - 1 : 0;
  skip_from_ = buffer_offset_;
}

bool line_pieces::read_more() {
  if (at_end_) return false;
  if (begin_ > 0) {
    // The bytes of a line begun go to the front: a line is far smaller
    // than the buffer, so this moves little.
    std::memmove(buffer_.get(), buffer_.get() + begin_, end_ - begin_);
    buffer_offset_ += begin_;
    end_ -= begin_;
    begin_ = 0;
  }
  if (end_ == capacity_) {
    const std::size_t larger = std::min(capacity_ * 2, largest_piece);
    auto grown = std::make_unique_for_overwrite<char[]>(larger);
    std::memcpy(grown.get(), buffer_.get(), end_);
    buffer_ = std::move(grown);
    capacity_ = larger;
  }
  const std::size_t at = buffer_offset_ + end_;
  const std::size_t wanted = std::min(capacity_ - end_, size_ - std::min(at, size_));
  const std::size_t got = wanted == 0 ? 0 : file_.read_at(at, {buffer_.get() + end_, wanted});
  end_ += got;
  if (got < wanted) cut_short_ = true;  // kept only if the part ends there
  at_end_ = got < wanted || at + got >= size_;
  return got > 0;
}

std::size_t line_pieces::end_of_own_lines() const {
  // The part's last line is the one that holds the byte before `to`: it
  // ends at the first line feed from there on.
  const std::size_t last_own = to_ - 1 - std::min(to_ - 1, buffer_offset_);
  if (last_own < end_) {
    const std::size_t from = std::max(begin_, last_own);
    if (const void* line_feed = std::memchr(buffer_.get() + from, '\n', end_ - from)) {
      return static_cast<std::size_t>(static_cast<const char*>(line_feed) - buffer_.get()) + 1;
    }
  }
  const std::size_t line_feed = last_line_feed(buffer_.get(), begin_, end_);
  return line_feed == end_ ? 0 : line_feed + 1;
}

std::string_view line_pieces::next() {
  while (!done_) {
    if (skipping_) {
      // The line that runs into the part is its reader's. Once it is longer
      // than any line may be, that reader stops there with its fault, and
      // nothing of this part is wanted.
      if (const void* line_feed = std::memchr(buffer_.get() + begin_, '\n', end_ - begin_)) {
        begin_ = static_cast<std::size_t>(static_cast<const char*>(line_feed) - buffer_.get()) + 1;
        skipping_ = false;
        continue;
      }
      begin_ = end_;
      if (buffer_offset_ + end_ - skip_from_ > largest_piece || !read_more()) break;
      continue;
    }
    if (buffer_offset_ + begin_ >= to_) {
      cut_short_ = false;  // every line of the part was read
      break;
    }
    if (const std::size_t end = end_of_own_lines(); end > begin_) {
      const std::string_view piece(buffer_.get() + begin_, end - begin_);
      begin_ = end;
      return piece;
    }
    if (end_ - begin_ == largest_piece) {
      // A line longer than the longest: its first bytes, for the fault.
      done_ = true;
      cut_short_ = false;
      return {buffer_.get() + begin_, end_ - begin_};
    }
    if (!read_more()) {
      // The file's last line, without a line feed, or nothing.
      done_ = true;
      return {buffer_.get() + begin_, end_ - begin_};
    }
  }
  done_ = true;
  return {};
}

}  // namespace leap
