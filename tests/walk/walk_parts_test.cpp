// The walk engine's two parts that stand alone: the queue of pending
// readings, which decides what the workers list next, and a thread's open
// parents, which decides which handles stay open. Both over small trees of
// nodes made by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "walk/parent_handles.h"
#include "walk/pending_queue.h"
#include "walk/tree_nodes.h"

namespace leap {
namespace {

// Readings made by hand, each with `refs` references, freed at the end of the
// test unless a release freed them before.
class tree {
 public:
  tree() { root_.name = "R"; }
  ~tree() {
    for (reading* l : made_) {
      if (!freed(l)) ::operator delete(l);
    }
  }
  node* root() { return &root_; }

  // Lists `n` with `count` children, named by their index.
  reading* list(node* n, std::uint32_t count, int refs = 1) {
    reading* l = reading::allocate(count, 0);
    for (std::uint32_t i = 0; i < count; ++i) {
      node* child = new (&l->children()[i]) node{};
      child->parent = n;
      child->index = i;
      child->depth = n->depth + 1;
    }
    l->count = count;
    l->openable = count;
    l->owner = n;
    l->refs.store(refs);
    n->result = l;
    made_.push_back(l);
    return l;
  }

  // Forgets `l`, which a release freed.
  void forget(reading* l) { gone_.push_back(l); }

 private:
  bool freed(reading* l) const { return std::find(gone_.begin(), gone_.end(), l) != gone_.end(); }
  node root_;
  std::vector<reading*> made_;
  std::vector<reading*> gone_;
};

// The readings of the tree R{a{a1{x}, a2}, b{b1}, c}: whatever order they
// are added in, the walker's next needs come out first, a slice at a time:
// a1's children (the deepest, first in pre-order), a's, b's, then R's.
TEST(PendingQueue, HandsOutChildrenInTheOrderTheWalkerNeedsThem) {
  tree t;
  reading* r = t.list(t.root(), 3);
  node* a = &r->children()[0];
  node* b = &r->children()[1];
  reading* la = t.list(a, 2);
  reading* la1 = t.list(&la->children()[0], 1);
  reading* lb = t.list(b, 1);
  std::vector<reading*> order{la1, la, lb, r};
  std::vector<reading*> added = order;
  std::sort(added.begin(), added.end());
  do {
    pending_queue queue;
    for (reading* l : added) {
      l->next_unstarted = 0;
      ASSERT_TRUE(queue.add(l));
    }
    std::vector<reading*> taken;
    std::uint32_t next = 0;
    while (!queue.empty()) {
      const slice s = queue.take(1);
      if (taken.empty() || taken.back() != s.block) {
        taken.push_back(s.block);
        next = 0;
      }
      EXPECT_EQ(s.begin, next);
      next = s.end;
    }
    EXPECT_TRUE(taken == order);
  } while (std::next_permutation(added.begin(), added.end()));
}

// A slice is about a share of what is left for each reader, one at least,
// max_slice at most; every slice but the last holds a reference of its own,
// and the last takes over the queue's.
TEST(PendingQueue, SlicesShareWhatIsLeftAmongTheReaders) {
  struct row {
    std::uint32_t count;
    std::uint32_t readers;
    std::vector<std::uint32_t> sizes;
  };
  const row rows[] = {
      {1, 1, {1}},
      {10, 1, {5, 2, 1, 1, 1}},
      {10, 8, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
      {448, 1, {64, 64, 64, 64, 64, 64, 32, 16, 8, 4, 2, 1, 1}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(testing::PrintToString(r.count) + " children, " +
                 testing::PrintToString(r.readers) + " readers");
    tree t;
    reading* l = t.list(t.root(), r.count);
    pending_queue queue;
    ASSERT_TRUE(queue.add(l));
    std::vector<std::uint32_t> sizes;
    while (!queue.empty()) {
      const slice s = queue.take(r.readers);
      sizes.push_back(s.end - s.begin);
    }
    EXPECT_EQ(sizes, r.sizes);
    EXPECT_EQ(l->refs.load(), static_cast<int>(r.sizes.size()));
  }
}

// Closes handles and records which, in order.
class closing_reader final : public directory_reader {
 public:
  std::vector<handle> closed;

  void close(handle dir) override { closed.push_back(dir); }

  handle_plan plan(int) override { return {}; }
  char separator() const override { return '/'; }
  const void* root_marks() const override { return nullptr; }
  opened open_path(const std::string&) override { throw std::logic_error("opened"); }
  opened open_below(handle, const char*) override { throw std::logic_error("opened"); }
  int read(handle, const void*, std::vector<char>&, subdirectory_sink&) override {
    throw std::logic_error("read");
  }
  bool stored_not_walked(int) const override { return false; }
  [[noreturn]] void throw_failure(int, const std::string&) const override {
    throw std::logic_error("failed");
  }
};

// With room for two: the one used longest ago goes when a third comes, and
// finding one makes it the one used last.
TEST(ParentHandles, KeepsTheDirectoriesUsedLast) {
  tree t;
  reading* r = t.list(t.root(), 3);
  reading* a = t.list(&r->children()[0], 1, 2);
  reading* b = t.list(&r->children()[1], 1, 2);
  reading* c = t.list(&r->children()[2], 1, 2);
  closing_reader reader;
  parent_handles held;
  held.keep_room_for(2);
  ASSERT_TRUE(held.hold(a, 10, reader));
  ASSERT_TRUE(held.hold(b, 11, reader));
  EXPECT_EQ(a->refs.load(), 3);
  EXPECT_EQ(held.find(a->owner), 10);  // now b is the one used longest ago
  ASSERT_TRUE(held.hold(c, 12, reader));
  EXPECT_EQ(reader.closed, std::vector<directory_reader::handle>{11});
  EXPECT_EQ(b->refs.load(), 2);
  EXPECT_EQ(held.find(b->owner), directory_reader::no_handle);
  EXPECT_EQ(held.find(a->owner), 10);
  EXPECT_EQ(held.find(c->owner), 12);
  EXPECT_EQ(held.find(t.root()), directory_reader::no_handle);
  held.drop_all(reader);
  EXPECT_EQ(held.size(), 0u);
  EXPECT_EQ(reader.closed, (std::vector<directory_reader::handle>{11, 12, 10}));
  EXPECT_EQ(a->refs.load(), 2);
  EXPECT_EQ(c->refs.load(), 2);
}

// A directory that nothing but the kept handle refers to any more (walked
// through, none of it being listed) is closed and its reading freed first,
// though there is room; with no room at all nothing is kept.
TEST(ParentHandles, DropsFirstWhatNothingElseNeeds) {
  tree t;
  reading* r = t.list(t.root(), 2);
  reading* a = t.list(&r->children()[0], 1);
  reading* b = t.list(&r->children()[1], 1);
  closing_reader reader;
  parent_handles held;
  held.keep_room_for(4);
  ASSERT_TRUE(held.hold(a, 10, reader));
  ASSERT_TRUE(held.hold(b, 11, reader));
  release(a);  // the walker is done with it
  ASSERT_TRUE(held.hold(r, 12, reader));
  t.forget(a);
  EXPECT_EQ(reader.closed, std::vector<directory_reader::handle>{10});
  EXPECT_EQ(held.size(), 2u);
  EXPECT_EQ(held.find(b->owner), 11);
  held.drop_all(reader);

  parent_handles none;
  none.keep_room_for(0);
  reading* lone = t.list(t.root(), 1);
  EXPECT_FALSE(none.hold(lone, 13, reader));
  EXPECT_EQ(lone->refs.load(), 1);
}

}  // namespace
}  // namespace leap
