// The tree the walk builds in memory: a `node` for each directory, and for a
// listed directory a `reading` holding its subdirectories' nodes, in one
// allocation each. The walker, the pending queue (pending_queue.h) and each
// thread's open parents (parent_handles.h) share readings through a count of
// references; the last to let go of one frees it.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>
#include <string_view>

namespace leap {

struct reading;

struct node {
  enum : std::uint8_t { unclaimed, claimed, listed };

  node* parent = nullptr;
  const char* name = nullptr;  // NUL-terminated; the root's is its path
  std::uint32_t name_size = 0;
  // Of the full path (the root's, then "/" and the names) as the platform
  // counts it: walk_options::path_length.
  std::uint32_t path_size = 0;
  std::uint32_t index = 0;  // among its parent's subdirectories
  std::uint32_t depth = 0;  // the root's is 0
  // unclaimed until a thread takes it to list, listed once its result (or
  // its error) is there for the walker.
  std::atomic<std::uint8_t> state{unclaimed};
  // Listed as empty, never opened: the reader said not to enter it, or its
  // path is beyond walk_options::longest_path.
  bool not_entered = false;
  // A failure that ends the walk when reached: the reader's code, or one of
  // the engine's own below 0.
  int error = 0;
  const void* marks = nullptr;  // what the reader gave with it
  reading* result = nullptr;    // null: no subdirectories (or not listed)

  std::string_view name_view() const { return {name, name_size}; }
};

// The subdirectories of a listed node.
struct reading_view {
  node* nodes = nullptr;
  std::uint32_t count = 0;
};

// The subdirectories of one directory, in one allocation: this header, then
// the child nodes, then their NUL-terminated names.
struct reading {
  // One reference for the walker, one while it is pending, one for every
  // slice of it a worker holds, one for every thread that keeps its
  // directory open and one for every reading of its children: the memory
  // goes when the walker is done with it and nothing can still look at it
  // or at a node in it (a reading's owner and the owner's ancestors stay
  // where they are as long as the reading does).
  std::atomic<int> refs;
  std::uint32_t count;           // child nodes
  std::uint32_t openable;        // children to be entered
  node* owner;                   // the directory whose subdirectories these are
  reading* up;                   // the reading holding `owner` (null for the root's)
  std::uint32_t next_unstarted;  // the first child not handed out; guarded by the queue's lock

  node* children() { return reinterpret_cast<node*>(this + 1); }

  // Room for a reading of `count` children and `names_size` bytes of names,
  // its header made (everything 0 or null); the children are the caller's
  // to make in place. Throws std::bad_alloc.
  static reading* allocate(std::uint32_t count, std::size_t names_size) {
    return new (::operator new(names_offset(count) + names_size)) reading{};
  }
  static std::size_t names_offset(std::uint32_t count) {
    return sizeof(reading) + count * sizeof(node);
  }
};
static_assert(sizeof(reading) % alignof(node) == 0);

// Lets go of one reference on `l` (null: nothing), freeing it when it was the
// last, and then in turn the reading above it, which it held.
inline void release(reading* l) {
  while (l != nullptr && l->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    reading* const up = l->up;
    ::operator delete(l);
    l = up;
  }
}

}  // namespace leap
