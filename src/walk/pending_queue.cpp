#include "walk/pending_queue.h"

#include <algorithm>
#include <atomic>
#include <new>

namespace leap {

bool pending_queue::add(reading* l) {
  try {
    // Mostly the new reading is below the last one taken, and goes last.
    if (pending_.empty() || needed_sooner(l, pending_.back())) {
      pending_.push_back(l);
    } else {
      const auto at =
          std::lower_bound(pending_.begin(), pending_.end(), l,
                           [](const reading* p, const reading* q) { return needed_sooner(q, p); });
      pending_.insert(at, l);
    }
  } catch (const std::bad_alloc&) {
    release(l);
    return false;
  }
  return true;
}

slice pending_queue::take(std::uint32_t readers) {
  reading* l = pending_.back();
  const std::uint32_t left = l->count - l->next_unstarted;
  const std::uint32_t size = std::clamp(left / (2 * readers), std::uint32_t{1}, max_slice);
  const slice taken{l, l->next_unstarted, l->next_unstarted + size};
  l->next_unstarted = taken.end;
  if (taken.end == l->count) {
    pending_.pop_back();
  } else {
    l->refs.fetch_add(1, std::memory_order_relaxed);
  }
  return taken;
}

void pending_queue::release_all() {
  for (reading* l : pending_) release(l);
  pending_.clear();
}

bool pending_queue::needed_sooner(const reading* a, const reading* b) {
  const node* x = a->owner;
  const node* y = b->owner;
  while (x->depth > y->depth) x = x->parent;
  if (x == b->owner) return true;  // a is below b
  while (y->depth > x->depth) y = y->parent;
  if (y == a->owner) return false;  // b is below a
  while (x->parent != y->parent) {
    x = x->parent;
    y = y->parent;
  }
  return x->index < y->index;
}

}  // namespace leap
