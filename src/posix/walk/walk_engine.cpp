#include "posix/walk/walk_engine.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <new>
#include <system_error>

#include "error/run_error.h"
#include "posix/errors/dos_error.h"
#include "posix/mounts/mount_table.h"
#include "posix/walk/descriptor_plan.h"
#include "posix/walk/directory_entries.h"

namespace leap::posix {

// The subdirectories of one directory, in one allocation: this header, then
// the child nodes, then their NUL-terminated names.
struct listing {
  // One reference for the walker, one while it is pending, one for every
  // slice of it a worker holds and one for every listing of its children:
  // the memory goes when the walker is done with it and nothing can still
  // look at it or at a node in it (a listing's owner and the owner's
  // ancestors stay where they are as long as the listing does).
  std::atomic<int> refs;
  // Children not yet opened through `fd`; the last one to be opened closes it.
  std::atomic<int> unopened;
  int fd;  // the directory itself, or -1: its children are opened from the root
  std::uint32_t count;
  node* owner;                   // the directory whose subdirectories these are
  listing* up;                   // the listing holding `owner` (null for the root's)
  std::uint32_t next_unstarted;  // the first child not handed out; guarded by mutex_

  node* children() { return reinterpret_cast<node*>(this + 1); }
};
static_assert(sizeof(listing) % alignof(node) == 0);

namespace {

constexpr int open_flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY;

// Directories that are stored but not walked, and the walk goes on: those the
// user may not read, and those that vanished or stopped being directories
// (ELOOP: replaced by a symbolic link) since their parent was listed.
bool quietly_not_walked(int err) {
  return err == EACCES || err == EPERM || err == ENOENT || err == ENOTDIR || err == ELOOP;
}

std::string real_path_of(const std::string& path) {
  char real[PATH_MAX];
  return realpath(path.c_str(), real) == nullptr ? path : std::string(real);
}

}  // namespace

// Per-thread buffers of a lister, reused from one directory to the next.
struct walk_engine::scratch final : entry_sink {
  struct child {
    std::size_t offset;
    std::uint32_t size;
    const mount_trie* mounts;
  };

  int fd = -1;
  const mount_trie* mounts = nullptr;
  std::vector<char> buffer;
  std::vector<char> names;
  std::vector<child> children;
  std::vector<const node*> chain;

  void entry(std::string_view name, entry_kind kind) override {
    if (name.empty() || name.front() == '.') return;
    if (kind == entry_kind::unknown) {
      struct stat st {};
      if (fstatat(fd, name.data(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode)) return;
    } else if (kind != entry_kind::directory) {
      return;
    }
    children.push_back({names.size(), static_cast<std::uint32_t>(name.size()),
                        mounts == nullptr ? nullptr : mounts->find(name)});
    names.insert(names.end(), name.begin(), name.end());
    names.push_back('\0');
  }
};

int walk_options::default_workers() {
  const unsigned cores = std::thread::hardware_concurrency();
  return static_cast<int>(std::clamp(cores, 2u, 9u)) - 1;
}

walk_engine::walk_engine(std::string root, walk_options options)
    : root_path_(std::move(root)),
      real_root_(real_path_of(root_path_)),
      options_(options),
      mounts_(mount_trie::below(real_root_, mount_points())),
      walker_scratch_(std::make_unique<scratch>()) {
  root_.name = root_path_.c_str();
  root_.name_size = static_cast<std::uint32_t>(root_path_.size());
  root_.path_size = root_.name_size;
  root_.mounts = mounts_.empty() ? nullptr : &mounts_;
  const descriptor_plan plan = plan_descriptors(spare_descriptors(), options_.workers);
  descriptor_budget_ = plan.parents;
  whole_paths_ = plan.whole_paths;
  listers_ = plan.workers + 1;
  if (!whole_paths_) {
    root_fd_ = open(root_path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY);
    if (root_fd_ < 0) root_error_ = errno;
  }
  start_workers(plan.workers);
}

void walk_engine::start_workers(int count) {
  for (int i = 0; i < count; ++i) {
    try {
      workers_.emplace_back([this] { work(); });
    } catch (const std::system_error&) {
      break;  // the system gives no more threads: the walk is just less parallel
    }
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
  for (listing* l : pending_) release(l);
  pending_.clear();
  free_everything();
  if (root_fd_ >= 0) close(root_fd_);
}

// Frees every listing still held, depth first through the nodes themselves,
// so that no memory is needed for it: it also runs when memory ran out.
// A listing's `count` counts down the children still to look at.
void walk_engine::free_everything() {
  node* at = &root_;
  while (at != nullptr) {
    listing* l = at->result;
    if (l == nullptr) {
      at = at->parent;
      continue;
    }
    if (l->count > 0) {
      node* child = &l->children()[--l->count];
      if (child->result != nullptr) at = child;
      continue;
    }
    if (l->fd >= 0 && l->unopened.load() > 0) close(l->fd);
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

void walk_engine::publish(node* n) {
  listed_.fetch_add(1);
  n->state.store(node::listed, std::memory_order_release);
  n->state.notify_all();
}

void walk_engine::work() {
  scratch s;
  slice taken;
  while (wait_for_slice(taken)) {
    list_slice(taken, s);
    release(taken.block);
  }
}

// Waits until there is work the lookahead allows and takes it; false when
// the walk is over.
bool walk_engine::wait_for_slice(slice& taken) {
  std::unique_lock lock(mutex_);
  for (;;) {
    if (stop_) return false;
    if (!pending_.empty() && !too_far_ahead()) break;
    // A worker that waits with work pending is held back by the lookahead;
    // the walker wakes it when it has caught up.
    const bool held_back = !pending_.empty();
    ++idle_;
    if (held_back) paused_.fetch_add(1);
    work_ready_.wait(lock);
    if (held_back) paused_.fetch_sub(1);
    --idle_;
  }
  taken = take_slice();
  // Work left for another idle worker: wake one, which wakes the next in turn.
  const bool more = !pending_.empty() && idle_ > 0;
  lock.unlock();
  if (more) work_ready_.notify_one();
  return true;
}

// The next few children of the pending listing needed first: about a share
// of them for each lister, so that a big directory goes out to every idle
// worker at once, and at most `most` so that none runs far ahead of the
// others. Called with mutex_ held and pending_ not empty.
walk_engine::slice walk_engine::take_slice() {
  constexpr std::uint32_t most = 64;
  listing* l = pending_.back();
  const std::uint32_t left = l->count - l->next_unstarted;
  const auto listers = static_cast<std::uint32_t>(listers_);
  const std::uint32_t size = std::clamp(left / (2 * listers), std::uint32_t{1}, most);
  slice taken{l, l->next_unstarted, l->next_unstarted + size};
  l->next_unstarted = taken.end;
  if (taken.end == l->count) {
    pending_.pop_back();  // the slice takes over the pending listing's reference
  } else {
    l->refs.fetch_add(1, std::memory_order_relaxed);
  }
  return taken;
}

void walk_engine::list_slice(const slice& taken, scratch& s) {
  node* children = taken.block->children();
  for (std::uint32_t i = taken.begin; i < taken.end; ++i) {
    if (stopping_.load(std::memory_order_relaxed)) return;
    node* n = &children[i];
    // The walker may have listed it already, or it is not to be entered.
    if (n->state.load(std::memory_order_relaxed) != node::unclaimed || !claim(n)) continue;
    listing* l = list(n, s);
    publish(n);
    if (l != nullptr) add_pending(l);
  }
}

// Whether the children of `a` are needed by the walker before those of `b`:
// below a directory comes before its later siblings, so a listing comes
// before the listings of its ancestors, and otherwise the one whose directory
// comes first in pre-order comes first.
bool walk_engine::needed_sooner(const listing* a, const listing* b) {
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

// Makes `l` pending (its children are listed by whoever gets there first)
// and wakes an idle worker for it.
void walk_engine::add_pending(listing* l) {
  std::unique_lock lock(mutex_);
  try {
    // Mostly the new listing is below the last one taken, and goes last.
    if (pending_.empty() || needed_sooner(l, pending_.back())) {
      pending_.push_back(l);
    } else {
      const auto at =
          std::lower_bound(pending_.begin(), pending_.end(), l,
                           [](const listing* p, const listing* q) { return needed_sooner(q, p); });
      pending_.insert(at, l);
    }
  } catch (const std::bad_alloc&) {
    // No room to keep it: the walker lists its children itself when it gets
    // there.
    lock.unlock();
    release(l);
    return;
  }
  const bool wake = idle_ > 0 && !too_far_ahead();
  lock.unlock();
  if (wake) work_ready_.notify_one();
}

void walk_engine::reach(node* n) {
  reached_.fetch_add(1);
  if (paused_.load() > 0 && listed_.load() - reached_.load() <= options_.lookahead / 2) {
    std::lock_guard lock(mutex_);
    work_ready_.notify_all();
  }
  if (n->state.load(std::memory_order_acquire) == node::unclaimed && claim(n)) {
    listing* l = list(n, *walker_scratch_);
    publish(n);
    if (l != nullptr && listers_ > 1) add_pending(l);
  } else {
    wait_until_listed(n);
  }
  if (n->error == failed_otherwise) {
    std::lock_guard lock(failure_mutex_);
    std::rethrow_exception(failure_);
  }
  if (n->error == ENOMEM) {
    throw run_error(error_number::memory_exhausted,
                    "out of memory while reading the directory " + path_of(n));
  }
  if (n->error != 0) {
    throw_errno(n->error, "cannot read the directory", path_of(n), missing_means::path);
  }
}

void walk_engine::wait_until_listed(node* n) {
  std::uint8_t state = 0;
  while ((state = n->state.load(std::memory_order_acquire)) != node::listed) {
    n->state.wait(state, std::memory_order_acquire);
  }
}

void walk_engine::finish(node* n) {
  listing* l = n->result;
  n->result = nullptr;
  release(l);
}

void walk_engine::release(listing* l) {
  while (l != nullptr && l->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    listing* const up = l->up;
    ::operator delete(l);
    l = up;
  }
}

listing* walk_engine::list(node* n, scratch& s) {
  const int fd = open_directory(n, s);
  if (fd < 0) {
    if (!quietly_not_walked(-fd)) n->error = -fd;
    return nullptr;
  }
  try {
    s.fd = fd;
    s.mounts = n->mounts;
    s.names.clear();
    s.children.clear();
    const int err = options_.read_entries(fd, s.buffer, s);
    if (err != 0) {
      // A directory removed while open reads as ENOENT: vanished, like the rest.
      close(fd);
      if (!quietly_not_walked(err)) n->error = err;
      return nullptr;
    }
    n->result = make_listing(fd, n, s);
  } catch (const std::bad_alloc&) {
    // Kept in the node like any other failure, so that the walk ends with
    // 1002 where the sequential walk would have run out, whichever thread
    // ran out here.
    close(fd);
    n->error = ENOMEM;
    return nullptr;
  } catch (...) {
    // Anything else is kept whole and rethrown to the walker in the same place.
    close(fd);
    std::lock_guard lock(failure_mutex_);
    if (!failure_) failure_ = std::current_exception();
    n->error = failed_otherwise;
    return nullptr;
  }
  // Decided before n is published: from then on the walker may free a listing
  // that has nothing to queue.
  return n->result != nullptr && n->result->unopened.load(std::memory_order_relaxed) > 0 ? n->result
                                                                                         : nullptr;
}

int walk_engine::open_directory(node* n, scratch& s) {
  if (whole_paths_) return open_by_whole_path(n);
  if (n->parent == nullptr) {
    if (root_fd_ < 0) return -root_error_;
    const int fd = fcntl(root_fd_, F_DUPFD_CLOEXEC, 0);
    return fd < 0 ? -errno : fd;
  }
  listing* parent = n->parent->result;
  if (parent->fd < 0) return open_by_chain(n, s);
  const int fd = openat(parent->fd, n->name, open_flags);
  const int err = errno;
  if (parent->unopened.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    close(parent->fd);
    open_descriptors_.fetch_sub(1);
  }
  return fd < 0 ? -err : fd;
}

// With too many parents' descriptors open, a directory is opened one name at
// a time from the root: slower, but with two descriptors and no path length
// limit.
int walk_engine::open_by_chain(node* n, scratch& s) {
  s.chain.clear();
  for (const node* at = n; at->parent != nullptr; at = at->parent) s.chain.push_back(at);
  int fd = root_fd_;
  for (auto at = s.chain.rbegin(); at != s.chain.rend(); ++at) {
    const int next = openat(fd, (*at)->name, open_flags);
    const int err = errno;
    if (fd != root_fd_) close(fd);
    if (next < 0) return -err;
    fd = next;
  }
  return fd;
}

// With one descriptor to spare, a directory is opened by its whole path,
// which is within the system's limit as the walk never goes beyond it.
int walk_engine::open_by_whole_path(const node* n) const {
  return open_directory_by_path(path_below(real_root_, n).c_str());
}

listing* walk_engine::make_listing(int fd, node* n, scratch& s) {
  const auto count = static_cast<std::uint32_t>(s.children.size());
  if (count == 0) {
    close(fd);
    return nullptr;
  }
  const std::size_t nodes_bytes = sizeof(listing) + count * sizeof(node);
  auto* l = new (::operator new(nodes_bytes + s.names.size())) listing{};
  char* names = reinterpret_cast<char*>(l) + nodes_bytes;
  std::memcpy(names, s.names.data(), s.names.size());
  node* children = l->children();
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
        n->path_size + (n->parent == nullptr && root_path_.ends_with('/') ? 0 : 1) + c.size;
    if (child->path_size > options_.longest_path ||
        (c.mounts != nullptr && c.mounts->is_mount_point())) {
      // Another file system, or a path too long to be chosen: the walker
      // sees it but never has it entered.
      child->not_entered = true;
      child->state.store(node::listed, std::memory_order_relaxed);
      listed_.fetch_add(1);
    } else {
      child->mounts = c.mounts;
      ++openable;
    }
  }
  l->count = count;
  l->owner = n;
  l->up = n->parent == nullptr ? nullptr : n->parent->result;
  if (l->up != nullptr) l->up->refs.fetch_add(1, std::memory_order_relaxed);
  l->next_unstarted = 0;
  l->refs.store(1 + (listers_ > 1 && openable > 0 ? 1 : 0), std::memory_order_relaxed);
  l->unopened.store(openable, std::memory_order_relaxed);
  l->fd = -1;
  if (openable > 0 && open_descriptors_.fetch_add(1) < descriptor_budget_) {
    l->fd = fd;
  } else {
    if (openable > 0) open_descriptors_.fetch_sub(1);
    close(fd);
  }
  return l;
}

listing_view walk_engine::children_of(node* n) const {
  if (n->result == nullptr) return {};
  return {n->result->children(), n->result->count};
}

std::string walk_engine::path_of(const node* n) const { return path_below(root_path_, n); }

std::string walk_engine::path_below(const std::string& root, const node* n) {
  std::vector<std::string_view> names;
  for (const node* at = n; at->parent != nullptr; at = at->parent) names.push_back(at->name_view());
  std::string path = root;
  for (auto at = names.rbegin(); at != names.rend(); ++at) {
    if (path.empty() || path.back() != '/') path += '/';
    path += *at;
  }
  return path;
}

}  // namespace leap::posix
