#include "walk/walk_engine.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <new>
#include <system_error>

#include "error/run_error.h"

namespace leap {

using handle = directory_reader::handle;
using opened = directory_reader::opened;

// Per-thread buffers of a reader, reused from one directory to the next.
struct walk_engine::scratch final : subdirectory_sink {
  // A subdirectory the reader handed on, until its reading is made.
  struct child {
    std::size_t offset;  // of its name in `names`
    std::uint32_t size;  // of its name
    bool enter;          // false: stored, never listed
    const void* marks;   // the reader's, handed back when it is read
  };

  std::vector<char> buffer;        // the reader's own, for reading a directory
  std::vector<char> names;         // the children's names, each NUL-terminated
  std::vector<child> children;     // of the directory being read
  std::vector<const node*> chain;  // the nodes to open one name at a time, last first
  std::string path;                // of a chain opened in one call
  // Directories this thread keeps open for their subdirectories.
  parent_handles held;
  // A worker's readings that are not pending yet: made pending together, with
  // one taking of the lock, when its slice is done (or at once when some
  // worker has nothing to do). Its room is reserved, so keeping one never
  // allocates.
  std::vector<reading*> unqueued;
  // Directories listed here and not yet added to listed_.
  std::int64_t listed = 0;

  // Gives back the room a big directory made the buffers grow to: a thread
  // that listed a directory of 300,000 subdirectories would otherwise keep
  // 10 MB for the rest of the walk, and several threads list such
  // directories side by side.
  void trim() {
    constexpr std::size_t kept_children = 1024;
    if (children.capacity() <= kept_children) return;
    std::vector<child>().swap(children);
    std::vector<char>().swap(names);
  }

  void subdirectory(std::string_view name, bool enter, const void* marks) override {
    if (name.empty() || name.front() == '.') return;
    children.push_back({names.size(), static_cast<std::uint32_t>(name.size()), enter, marks});
    names.insert(names.end(), name.begin(), name.end());
    names.push_back('\0');
  }
};

int walk_options::default_workers() {
  const unsigned cores = std::thread::hardware_concurrency();
  return static_cast<int>(std::max(cores, 2u)) - 1;
}

namespace {

// Waits a little for `ready` without sleeping: a thread put to sleep and
// woken costs two system calls and the time the scheduler takes to run it
// again, far more than the few microseconds that reading a directory from
// memory takes. First plain looks, then giving the processor away between
// them (on a machine with more threads than cores the one being waited for
// may need it). True when `ready` came.
template <typename ready_test>
bool spin_until(ready_test ready) {
  constexpr int looks = 256;
  constexpr int yields = 64;
  for (int i = 0; i < looks; ++i) {
    if (ready()) return true;
  }
  for (int i = 0; i < yields; ++i) {
    std::this_thread::yield();
    if (ready()) return true;
  }
  return false;
}

}  // namespace

walk_engine::walk_engine(std::string root, walk_options options,
                         std::unique_ptr<directory_reader> reader)
    : root_path_(std::move(root)),
      options_(options),
      reader_(std::move(reader)),
      walker_scratch_(std::make_unique<scratch>()) {
  root_.name = root_path_.c_str();
  root_.name_size = static_cast<std::uint32_t>(root_path_.size());
  root_.path_size = static_cast<std::uint32_t>(counted_length(root_path_, options_.path_length));
  root_.marks = reader_->root_marks();
  // The descriptors are shared out for the most workers the walk may grow
  // to; it starts with the usual number.
  const int most = options_.workers > 0 ? std::max(options_.workers, options_.most_workers) : 0;
  const handle_plan plan = reader_->plan(most);
  whole_paths_ = plan.whole_paths;
  readers_ = plan.workers + 1;
  // Each thread keeps its share of the parents' handles, and a few at most:
  // the search through them is linear.
  constexpr int most_held = 16;
  held_per_thread_ = whole_paths_ ? 0 : std::clamp(plan.parents / readers_, 0, most_held);
  walker_scratch_->held.keep_room_for(static_cast<std::size_t>(held_per_thread_));
  const int first = std::min(options_.workers, plan.workers);
  more_workers_ = plan.workers - first;
  if (!whole_paths_) {
    const opened root_dir = reader_->open_path(root_path_);
    root_handle_ = root_dir.dir;
    root_error_ = root_dir.error;
  }
  start_workers(first);
}

void walk_engine::start_workers(int count) {
  for (int i = 0; i < count; ++i) {
    try {
      workers_.emplace_back([this] { work(); });
      running_readers_.fetch_add(1);
    } catch (const std::system_error&) {
      more_workers_ = 0;
      break;  // the system gives no more threads: the walk is just less parallel
    }
  }
}

void walk_engine::add_worker() {
  std::lock_guard lock(mutex_);
  if (stop_ || more_workers_.load() == 0) return;
  more_workers_.fetch_sub(1);
  try {
    workers_.emplace_back([this] { work(); });
    running_readers_.fetch_add(1);
  } catch (const std::system_error&) {
    more_workers_ = 0;
  } catch (const std::bad_alloc&) {
    more_workers_ = 0;
  }
}

walk_engine::~walk_engine() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
    stopping_ = true;
  }
  work_ready_.notify_all();
  for (std::thread& worker : workers_) worker.join();
  pending_.release_all();
  walker_scratch_->held.drop_all(*reader_);
  free_everything();
  if (root_handle_ != directory_reader::no_handle) reader_->close(root_handle_);
}

// Frees every reading still held, depth first through the nodes themselves,
// so that no memory is needed for it: it also runs when memory ran out.
// A reading's `count` counts down the children still to look at.
void walk_engine::free_everything() {
  node* at = &root_;
  while (at != nullptr) {
    reading* l = at->result;
    if (l == nullptr) {
      at = at->parent;
      continue;
    }
    if (l->count > 0) {
      node* child = &l->children()[--l->count];
      if (child->result != nullptr) at = child;
      continue;
    }
    ::operator delete(l);
    at->result = nullptr;
    at = at->parent;
  }
}

bool walk_engine::claim(node* n) {
  std::uint8_t expected = node::unclaimed;
  return n->state.compare_exchange_strong(expected, node::claimed, std::memory_order_acq_rel);
}

bool walk_engine::too_far_ahead() const {
  return listed_.load() - reached_.load() >= options_.lookahead;
}

void walk_engine::publish(node* n, scratch& s, bool ahead) {
  // Counted against the lookahead: the readings of subdirectories a worker
  // made before the walker got there, which hold memory until it does. A
  // directory without subdirectories holds none, and what the walker lists
  // itself is not ahead of it: counting those kept the workers held back
  // while the walker listed a run of empty directories alone.
  if (ahead && n->result != nullptr) ++s.listed;
  n->state.store(node::listed);
  // Only a walker that waits needs waking, and it counts itself in first:
  // of this store and its count, each side sees the other's (both are
  // sequentially consistent), so either it sees the node listed or this
  // sees it waiting.
  if (walker_waiting_.load() > 0) {
    const std::lock_guard lock(listed_mutex_);
    listed_ready_.notify_all();
  }
}

void walk_engine::count_listed(scratch& s) {
  if (s.listed == 0) return;
  listed_.fetch_add(s.listed);
  s.listed = 0;
}

void walk_engine::count_reached() {
  reached_.store(reached_by_walker_);
  if (paused_.load() > 0 && listed_.load() - reached_by_walker_ <= options_.lookahead / 2) {
    std::lock_guard lock(mutex_);
    work_ready_.notify_all();
  }
}

void walk_engine::work() {
  // Before it opens anything: from here on, a handle this thread opens may
  // mean nothing on any other.
  reader_->begin_reader_thread();
  scratch s;
  try {
    s.unqueued.reserve(pending_queue::max_slice);
  } catch (const std::bad_alloc&) {
    // Every reading is then made pending at once.
  }
  s.held.keep_room_for(static_cast<std::size_t>(held_per_thread_));
  slice taken;
  while (wait_for_slice(taken, s)) {
    list_slice(taken, s);
    release(taken.block);
  }
  for (reading* l : s.unqueued) release(l);
  s.held.drop_all(*reader_);
}

bool walk_engine::work_to_take() const {
  return pending_count_.load(std::memory_order_relaxed) > 0 && !too_far_ahead();
}

// Makes the worker's unqueued readings pending, then waits until there is
// work the lookahead allows and takes it; false when the walk is over.
bool walk_engine::wait_for_slice(slice& taken, scratch& s) {
  std::unique_lock lock(mutex_);
  for (reading* l : s.unqueued) add_pending_locked(l);
  s.unqueued.clear();
  bool spun = false;
  for (;;) {
    if (stop_) return false;
    if (!pending_.empty() && !too_far_ahead()) break;
    if (!spun) {
      // Work mostly comes within microseconds: look for it a while without
      // the lock before going to sleep.
      spun = true;
      looking_.fetch_add(1);
      lock.unlock();
      spin_until([this] { return stopping_.load(std::memory_order_relaxed) || work_to_take(); });
      lock.lock();
      looking_.fetch_sub(1);
      continue;
    }
    // A worker that waits with work pending is held back by the lookahead;
    // the walker wakes it when it has caught up.
    const bool held_back = !pending_.empty();
    ++idle_;
    if (held_back) paused_.fetch_add(1);
    work_ready_.wait(lock);
    if (held_back) paused_.fetch_sub(1);
    --idle_;
  }
  const std::size_t was_pending = pending_.size();
  taken =
      pending_.take(static_cast<std::uint32_t>(running_readers_.load(std::memory_order_relaxed)));
  // Written only when it changed: the spinning workers read its cache line.
  if (pending_.size() != was_pending)
    pending_count_.store(pending_.size(), std::memory_order_relaxed);
  // Work left for a sleeping worker: wake one, which wakes the next in turn.
  const bool more = !pending_.empty() && idle_ > 0;
  lock.unlock();
  if (more) work_ready_.notify_one();
  return true;
}

void walk_engine::list_slice(const slice& taken, scratch& s) {
  node* children = taken.block->children();
  for (std::uint32_t i = taken.begin; i < taken.end; ++i) {
    if (stopping_.load(std::memory_order_relaxed)) break;
    node* n = &children[i];
    // The walker may have listed it already, or it is not to be entered.
    if (n->state.load(std::memory_order_relaxed) != node::unclaimed || !claim(n)) continue;
    reading* l = list(n, s);
    publish(n, s, true);
    if (l == nullptr) continue;
    // Kept until the slice is done while every other worker is busy: one
    // taking of the lock for them all.
    const bool wanted =
        idle_.load(std::memory_order_relaxed) > 0 || looking_.load(std::memory_order_relaxed) > 0;
    if (!wanted && s.unqueued.size() < s.unqueued.capacity()) {
      s.unqueued.push_back(l);
    } else {
      // A worker wants work: those kept so far go with this one.
      add_pending(l, s.unqueued);
    }
  }
  count_listed(s);
}

// Makes `l` pending (its children are listed by whoever gets there first)
// and wakes an idle worker for it.
void walk_engine::add_pending(reading* l, std::vector<reading*>& kept) {
  std::unique_lock lock(mutex_);
  bool added = false;
  for (reading* k : kept) added = add_pending_locked(k) || added;
  kept.clear();
  added = add_pending_locked(l) || added;
  const bool wake = added && idle_ > 0 && !too_far_ahead();
  lock.unlock();
  if (wake) work_ready_.notify_one();
}

// Makes `l` pending; false (and `l` given back) when there is no room for
// it. Called with mutex_ held.
bool walk_engine::add_pending_locked(reading* l) {
  if (!pending_.add(l)) return false;
  pending_count_.store(pending_.size(), std::memory_order_relaxed);
  return true;
}

void walk_engine::reach(node* n) {
  if (n->state.load(std::memory_order_acquire) == node::unclaimed && claim(n)) {
    reading* l = list(n, *walker_scratch_);
    publish(n, *walker_scratch_, false);
    if (l != nullptr && readers_ > 1)
      add_pending(l, walker_scratch_->unqueued);  // the walker keeps none
  } else {
    wait_until_listed(n);
    // A reading a worker counted as ahead (publish) is reached.
    if (n->result != nullptr && ++reached_by_walker_ % reached_batch == 0) count_reached();
  }
  if (n->error == failed_otherwise) {
    std::lock_guard lock(failure_mutex_);
    std::rethrow_exception(failure_);
  }
  if (n->error == out_of_memory) {
    throw run_error(error_number::memory_exhausted,
                    "out of memory while reading the directory " + path_of(n), steps::scan_tree);
  }
  if (n->error != 0) reader_->throw_failure(n->error, path_of(n));
}

// A mutex and a condition variable, not std::atomic::wait: the latter loses
// wake-ups where the C++ library has no futex to build it on (MinGW's), and
// the walker would wait for ever for a node that was listed.
void walk_engine::wait_until_listed(node* n) {
  if (n->state.load(std::memory_order_acquire) == node::listed) return;
  // The workers are not ahead here: none may be held back meanwhile.
  count_reached();
  if (spin_until([n] { return n->state.load(std::memory_order_acquire) == node::listed; })) return;
  walker_waiting_.fetch_add(1);
  {
    std::unique_lock lock(listed_mutex_);
    listed_ready_.wait(lock, [n] { return n->state.load() == node::listed; });
  }
  walker_waiting_.fetch_sub(1);
}

void walk_engine::finish(node* n) {
  reading* l = n->result;
  n->result = nullptr;
  release(l);
}

reading* walk_engine::list(node* n, scratch& s) {
  // A directory that takes this long to open and read was waited for on the
  // disk, not listed from memory (a few microseconds): another thread can
  // wait for the next one meanwhile.
  constexpr auto waited_on_disk = std::chrono::milliseconds(2);
  const bool may_grow = more_workers_.load(std::memory_order_relaxed) > 0;
  const auto start =
      may_grow ? std::chrono::steady_clock::now() : std::chrono::steady_clock::time_point{};
  reading* const l = list_now(n, s);
  if (may_grow && std::chrono::steady_clock::now() - start > waited_on_disk) add_worker();
  return l;
}

reading* walk_engine::list_now(node* n, scratch& s) {
  opened dir;
  try {
    dir = open_directory(n, s);
  } catch (const std::bad_alloc&) {
    // The chain of names to open, or the whole path, found no room; nothing
    // was opened yet.
    n->error = out_of_memory;
    return nullptr;
  }
  if (dir.error != 0) {
    if (!reader_->stored_not_walked(dir.error)) n->error = dir.error;
    return nullptr;
  }
  try {
    s.names.clear();
    s.children.clear();
    const int err = reader_->read(dir.dir, n->marks, s.buffer, s);
    if (err != 0) {
      // A directory removed while open reads as vanished, like the rest.
      reader_->close(dir.dir);
      if (!reader_->stored_not_walked(err)) n->error = err;
      return nullptr;
    }
    n->result = make_reading(n, s);
    s.trim();
    // Kept open on this thread for its subdirectories, which are mostly
    // listed by the thread that listed it.
    if (n->result == nullptr || n->result->openable == 0 || whole_paths_ ||
        !hold(n->result, dir.dir, s))
      reader_->close(dir.dir);
  } catch (const std::bad_alloc&) {
    // Kept in the node like any other failure, so that the walk ends with
    // 1002 where the sequential walk would have run out, whichever thread
    // ran out here.
    reader_->close(dir.dir);
    n->error = out_of_memory;
    return nullptr;
  } catch (...) {
    // Anything else is kept whole and rethrown to the walker in the same place.
    reader_->close(dir.dir);
    std::lock_guard lock(failure_mutex_);
    if (!failure_) failure_ = std::current_exception();
    n->error = failed_otherwise;
    return nullptr;
  }
  // Decided before n is published: from then on the walker may free a reading
  // that has nothing to queue.
  return n->result != nullptr && n->result->openable > 0 ? n->result : nullptr;
}

opened walk_engine::open_directory(node* n, scratch& s) {
  // With a single handle to spare, or a reader that cannot open below a
  // parent: by the whole path.
  if (whole_paths_) return reader_->open_path(path_of(n));
  if (n->parent == nullptr) {
    if (root_error_ != 0) return {.error = root_error_};
    return reader_->open_path(root_path_);
  }
  node* const parent = n->parent;
  handle from = held_handle(parent, s);
  bool close_from = false;
  if (from == directory_reader::no_handle) {
    const opened up = open_by_chain(parent, s);
    if (up.error != 0) return up;
    from = up.dir;
    // Kept for the parent's other subdirectories, which this thread mostly
    // lists next (a slice is a run of siblings).
    close_from = from != root_handle_ && !hold(parent->result, from, s);
  }
  const opened dir = reader_->open_below(from, n->name);
  if (close_from) reader_->close(from);
  return dir;
}

// The handle of `n`'s directory when this thread holds it open (the root's
// always is); or no_handle.
handle walk_engine::held_handle(const node* n, scratch& s) const {
  if (n->parent == nullptr) return root_handle_;
  return s.held.find(n);
}

bool walk_engine::hold(reading* l, handle dir, scratch& s) { return s.held.hold(l, dir, *reader_); }

// Opens `n` one name at a time from the nearest directory above it that
// this thread holds open (at worst the root): one path lookup step each, two
// handles at most, and no limit on the length of a path.
opened walk_engine::open_by_chain(const node* n, scratch& s) {
  s.chain.clear();
  handle dir = directory_reader::no_handle;
  for (const node* at = n; dir == directory_reader::no_handle; at = at->parent) {
    dir = held_handle(at, s);
    if (dir != directory_reader::no_handle) break;
    if (at->parent == nullptr) return {.error = root_error_};  // no root handle
    s.chain.push_back(at);
  }
  const handle start = dir;
  // A long way down goes in one call where the reader can: the system then
  // looks the names up without a call for each.
  constexpr std::size_t in_one_call = 3;
  if (s.chain.size() >= in_one_call) {
    s.path.clear();
    for (auto at = s.chain.rbegin(); at != s.chain.rend(); ++at) {
      if (!s.path.empty()) s.path += reader_->separator();
      s.path.append((*at)->name, (*at)->name_size);
    }
    const opened whole = reader_->open_below_path(start, s.path.c_str());
    if (whole.dir != directory_reader::no_handle || whole.error != 0) return whole;
  }
  for (auto at = s.chain.rbegin(); at != s.chain.rend(); ++at) {
    const opened next = reader_->open_below(dir, (*at)->name);
    if (dir != start) reader_->close(dir);
    if (next.error != 0) return next;
    dir = next.dir;
  }
  return {.dir = dir};
}

reading* walk_engine::make_reading(node* n, scratch& s) {
  const auto count = static_cast<std::uint32_t>(s.children.size());
  if (count == 0) return nullptr;
  reading* l = reading::allocate(count, s.names.size());
  char* names = reinterpret_cast<char*>(l) + reading::names_offset(count);
  std::memcpy(names, s.names.data(), s.names.size());
  node* children = l->children();
  const bool root_ends_with_separator =
      !root_path_.empty() && root_path_.back() == reader_->separator();
  const std::uint32_t separator = n->parent == nullptr && root_ends_with_separator ? 0 : 1;
  int openable = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    const scratch::child& c = s.children[i];
    node* child = new (&children[i]) node{};
    child->parent = n;
    child->index = i;
    child->depth = n->depth + 1;
    child->name = names + c.offset;
    child->name_size = c.size;
    child->path_size =
        n->path_size + separator +
        static_cast<std::uint32_t>(counted_length(child->name_view(), options_.path_length));
    if (child->path_size > options_.longest_path || !c.enter) {
      // Not to be entered, or a path too long to be chosen: the walker sees
      // it but never has it entered.
      child->not_entered = true;
      child->state.store(node::listed, std::memory_order_relaxed);
    } else {
      child->marks = c.marks;
      ++openable;
    }
  }
  l->count = count;
  l->owner = n;
  l->up = n->parent == nullptr ? nullptr : n->parent->result;
  if (l->up != nullptr) l->up->refs.fetch_add(1, std::memory_order_relaxed);
  l->next_unstarted = 0;
  l->refs.store(1 + (readers_ > 1 && openable > 0 ? 1 : 0), std::memory_order_relaxed);
  l->openable = static_cast<std::uint32_t>(openable);
  return l;
}

reading_view walk_engine::children_of(node* n) const {
  if (n->result == nullptr) return {};
  return {n->result->children(), n->result->count};
}

std::string walk_engine::path_of(const node* n) const {
  std::vector<std::string_view> names;
  for (const node* at = n; at->parent != nullptr; at = at->parent) names.push_back(at->name_view());
  std::string path = root_path_;
  const char separator = reader_->separator();
  for (auto at = names.rbegin(); at != names.rend(); ++at) {
    if (path.empty() || path.back() != separator) path += separator;
    path += *at;
  }
  return path;
}

}  // namespace leap
