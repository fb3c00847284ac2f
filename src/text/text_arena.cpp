#include "text/text_arena.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace leap {

namespace {
constexpr std::size_t block_size = std::size_t{1} << 20;
}

char* text_arena::reserve(std::size_t bytes) {
  if (bytes > free_size_) {
    // A text larger than a block gets a block of its own.
    const std::size_t size = std::max(bytes, block_size);
    blocks_.push_back(std::make_unique_for_overwrite<char[]>(size));
    free_ = blocks_.back().get();
    free_size_ = size;
  }
  char* at = free_;
  free_ += bytes;
  free_size_ -= bytes;
  return at;
}

void text_arena::take_over(text_arena&& other) {
  if (index_.empty() && index_.capacity() < other.index_.size() && blocks_.empty() &&
      owners_.empty()) {
    *this = std::move(other);
    return;
  }
  index_.insert(index_.end(), other.index_.begin(), other.index_.end());
  take_over_storage(std::move(other));
}

void text_arena::take_over_storage(text_arena&& other) {
  // The newest block keeps its free tail, so later appends go on using it.
  blocks_.insert(blocks_.begin(), std::make_move_iterator(other.blocks_.begin()),
                 std::make_move_iterator(other.blocks_.end()));
  owners_.insert(owners_.end(), std::make_move_iterator(other.owners_.begin()),
                 std::make_move_iterator(other.owners_.end()));
  other = text_arena();
}

std::string_view text_arena::store(std::string_view text) {
  char* at = reserve(text.size());
  if (!text.empty()) std::memcpy(at, text.data(), text.size());
  return {at, text.size()};
}

void text_arena::append(std::string_view text) { index_.emplace_back(store(text)); }

text_slot* text_arena::add_slots(std::size_t count) {
  const std::size_t first = index_.size();
  index_.resize(first + count);  // the slots' constructor leaves them unwritten
  return index_.data() + first;
}

}  // namespace leap
