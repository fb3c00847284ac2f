// The readings whose children are still to be handed out to the workers,
// kept in the order the walker will need those children: a reading comes
// before the readings of its ancestors (below a directory comes before its
// later siblings), and otherwise the one whose directory comes first in
// pre-order. A worker takes the next few children of the first one (a
// slice), so the workers together list what the walker needs soonest,
// however the tree is shaped.
//
// Not locked itself: the walk engine guards it with its lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "walk/tree_nodes.h"

namespace leap {

// Children [begin, end) of a reading, taken by one worker to list in turn.
// It holds a reference on `block`.
struct slice {
  reading* block = nullptr;
  std::uint32_t begin = 0;
  std::uint32_t end = 0;
};

class pending_queue {
 public:
  // The most children one slice holds, so that no worker runs far ahead of
  // the others.
  static constexpr std::uint32_t max_slice = 64;

  bool empty() const { return pending_.empty(); }
  std::size_t size() const { return pending_.size(); }

  // Inserts `l` in its place, taking over a reference on it; false, and the
  // reference let go, when there is no memory to keep it (the walker then
  // lists its children itself when it gets there).
  bool add(reading* l);

  // The next children of the reading needed first: about a share of what is
  // left of it for each of `readers`, so that a big directory goes out to
  // every idle worker at once, and at most max_slice. The last slice of a
  // reading takes over the queue's reference, the others take one more.
  // Not to be called when empty.
  slice take(std::uint32_t readers);

  // Lets go of every reading still pending.
  void release_all();

  // Whether the children of `a` are needed by the walker before those of `b`.
  static bool needed_sooner(const reading* a, const reading* b);

 private:
  std::vector<reading*> pending_;  // the one needed first at the back
};

}  // namespace leap
