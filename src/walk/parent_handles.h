// The directories one thread keeps open for their subdirectories: opening a
// subdirectory below its open parent is one step of a path lookup, and a
// thread mostly lists the siblings of what it listed last (a slice is a run
// of siblings), so a few parents kept open spare most of the lookups.
//
// A handle means its directory on the thread that opened it only (a worker
// may have a descriptor table of its own, where the same number means
// another file), so each thread has its own; nothing here is shared or
// locked. The search is linear: a thread keeps a few at most.
#pragma once

#include <cstddef>
#include <vector>

#include "walk/directory_reader.h"
#include "walk/tree_nodes.h"

namespace leap {

class parent_handles {
 public:
  using handle = directory_reader::handle;

  // Makes room for `most` directories kept open; when there is no memory
  // for it, none is kept (every directory is then opened from the root).
  void keep_room_for(std::size_t most) noexcept;

  // The handle of `n`'s directory when it is kept open here, made the one
  // used last; or no_handle.
  handle find(const node* n) {
    for (std::size_t i = held_.size(); i-- > 0;) {
      if (held_[i].l->owner != n) continue;
      const held_dir found = held_[i];
      held_.erase(held_.begin() + static_cast<std::ptrdiff_t>(i));
      held_.push_back(found);
      return found.dir;
    }
    return directory_reader::no_handle;
  }

  // Keeps `dir`, the directory whose subdirectories `l` holds, open, with a
  // reference on `l`. Those nothing else refers to go first, then, when all
  // the room is taken, the one used longest ago (closed through `reader`).
  // False, and nothing kept, when there is no room at all.
  bool hold(reading* l, handle dir, directory_reader& reader);

  // Closes every directory kept and lets go of their readings.
  void drop_all(directory_reader& reader);

  std::size_t size() const { return held_.size(); }

 private:
  void drop_at(std::size_t i, directory_reader& reader);

  struct held_dir {
    // Whose subdirectories: the reference on it keeps its owner where it
    // is, so no other node can come to have the owner's address.
    reading* l;
    handle dir;  // open on this thread
  };
  std::vector<held_dir> held_;  // the one used last at the back
  std::size_t most_ = 0;        // the most kept at once
};

}  // namespace leap
