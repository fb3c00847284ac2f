#include "walk/parent_handles.h"

#include <atomic>
#include <new>

namespace leap {

void parent_handles::keep_room_for(std::size_t most) noexcept {
  try {
    held_.reserve(most);
    most_ = most;
  } catch (const std::bad_alloc&) {
    most_ = 0;
  }
}

bool parent_handles::hold(reading* l, handle dir, directory_reader& reader) {
  if (most_ == 0) return false;
  // Only the reference kept here is left: every subdirectory was walked and
  // none is being listed, so nothing can need the handle any more.
  for (std::size_t i = held_.size(); i-- > 0;) {
    if (held_[i].l->refs.load(std::memory_order_acquire) != 1) continue;
    drop_at(i, reader);
  }
  if (held_.size() == most_) drop_at(0, reader);
  l->refs.fetch_add(1, std::memory_order_relaxed);
  held_.push_back({l, dir});
  return true;
}

void parent_handles::drop_all(directory_reader& reader) {
  while (!held_.empty()) drop_at(held_.size() - 1, reader);
}

void parent_handles::drop_at(std::size_t i, directory_reader& reader) {
  const held_dir gone = held_[i];
  held_.erase(held_.begin() + static_cast<std::ptrdiff_t>(i));
  reader.close(gone.dir);
  release(gone.l);
}

}  // namespace leap
