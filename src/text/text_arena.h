// An append-only sequence of texts whose bytes live in large shared blocks, so
// that a million texts cost a million small index entries and a few block
// allocations, not a million heap allocations. Texts never move: a view
// returned by operator[] stays valid for the arena's life.
//
// Texts may also be views of bytes that the arena keeps alive without
// copying them (a list file read whole), and one arena may take over another's
// texts whole, so that texts made on several threads are joined without a
// copy.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

namespace leap {

// One entry of an arena's index: a text's place. Made without a value, so
// that room for a million entries is taken without writing a byte of it;
// the threads that fill the entries touch the memory themselves.
class text_slot {
 public:
  text_slot() {}  // NOLINT: deliberately left unset
  text_slot(std::string_view text) : data_(text.data()), size_(text.size()) {}  // NOLINT
  operator std::string_view() const { return {data_, size_}; }                  // NOLINT

 private:
  const char* data_;
  std::size_t size_;
};

class text_arena {
 public:
  text_arena() = default;
  text_arena(const text_arena&) = delete;
  text_arena& operator=(const text_arena&) = delete;
  text_arena(text_arena&&) = default;
  text_arena& operator=(text_arena&&) = default;

  // Copies `text` in and appends it at the end.
  void append(std::string_view text);

  // Appends `text` without a copy. REQUIRES: its bytes live as long as the
  // arena, for example because the arena keeps their owner alive.
  void append_view(std::string_view text) { index_.emplace_back(text); }
  // Copies `text` in without appending it: the copy, to be put in a slot.
  std::string_view store(std::string_view text);

  // Appends `count` unset slots and returns the first. REQUIRES: each is set
  // (to a text that lives as long as the arena) or cut off with `truncate`
  // before the arena is read, and by one thread only.
  text_slot* add_slots(std::size_t count);
  // Keeps the first `count` texts and drops the rest.
  void truncate(std::size_t count) { index_.resize(std::min(count, index_.size())); }
  // Keeps `owner`, the holder of bytes that views point into, alive for the
  // arena's life.
  void keep_alive(std::shared_ptr<const void> owner) { owners_.push_back(std::move(owner)); }

  // Appends every text of `other`, in order, taking over its storage.
  void take_over(text_arena&& other);
  // Takes over the storage of `other` (its blocks and the owners it keeps
  // alive) without its texts: for texts whose places were copied into this
  // arena's slots.
  void take_over_storage(text_arena&& other);

  std::size_t size() const { return index_.size(); }
  bool empty() const { return index_.empty(); }
  std::string_view operator[](std::size_t i) const { return index_[i]; }
  // The texts, each a text_slot that reads as a std::string_view.
  auto begin() const { return index_.begin(); }
  auto end() const { return index_.end(); }

 private:
  char* reserve(std::size_t bytes);

  std::vector<std::unique_ptr<char[]>> blocks_;
  char* free_ = nullptr;  // the unused tail of the newest block
  std::size_t free_size_ = 0;
  std::vector<text_slot> index_;
  std::vector<std::shared_ptr<const void>> owners_;
};

}  // namespace leap
