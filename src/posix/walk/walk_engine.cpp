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

#include "posix/errors/dos_error.h"
#include "posix/mounts/mount_table.h"
#include "posix/walk/directory_entries.h"

namespace leap::posix {

// The subdirectories of one directory, in one allocation: this header, then
// the child nodes, then their NUL-terminated names.
struct listing {
  // One reference for the walker, one for every queue entry of a child: the
  // memory goes when the walker is done with it and no queue entry is left.
  std::atomic<int> refs;
  // Children not yet opened through `fd`; the last one to be opened closes it.
  std::atomic<int> unopened;
  int fd;  // the directory itself, or -1: its children are opened from the root
  std::uint32_t count;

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

int descriptor_budget() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return 256;
  const rlim_t soft = limit.rlim_cur == RLIM_INFINITY ? rlim_t{1} << 20 : limit.rlim_cur;
  // Half the limit, leaving the rest to the program's other files.
  return static_cast<int>(std::min<rlim_t>(soft / 2, rlim_t{1} << 20));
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
      options_(options),
      mounts_([this] {
        char real[PATH_MAX];
        if (realpath(root_path_.c_str(), real) == nullptr) return mount_trie{};
        return mount_trie::below(real, mount_points());
      }()),
      descriptor_budget_(descriptor_budget()),
      walker_scratch_(std::make_unique<scratch>()) {
  root_.name = root_path_.c_str();
  root_.name_size = static_cast<std::uint32_t>(root_path_.size());
  root_.mounts = mounts_.empty() ? nullptr : &mounts_;
  root_fd_ = open(root_path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY);
  if (root_fd_ < 0) root_error_ = errno;
  start_workers(options_.workers);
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
  for (const entry& e : queue_) release(e.block);
  queue_.clear();
  free_everything();
  if (root_fd_ >= 0) close(root_fd_);
}

void walk_engine::free_everything() {
  std::vector<listing*> all;
  if (root_.result != nullptr) all.push_back(root_.result);
  for (std::size_t i = 0; i < all.size(); ++i) {
    listing* l = all[i];
    for (std::uint32_t c = 0; c < l->count; ++c) {
      if (l->children()[c].result != nullptr) all.push_back(l->children()[c].result);
    }
  }
  for (listing* l : all) {
    if (l->fd >= 0 && l->unopened.load() > 0) close(l->fd);
    ::operator delete(l);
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
  entry e{};
  bool have = false;
  for (;;) {
    if (!have) {
      std::unique_lock lock(mutex_);
      for (;;) {
        if (stop_) return;
        if (!queue_.empty() && !too_far_ahead()) break;
        // A worker that waits with work queued is held back by the lookahead;
        // the walker wakes it when it has caught up.
        const bool held_back = !queue_.empty();
        ++idle_;
        if (held_back) paused_.fetch_add(1);
        work_ready_.wait(lock);
        if (held_back) paused_.fetch_sub(1);
        --idle_;
      }
      e = queue_.back();
      queue_.pop_back();
    }
    have = false;
    listing* const block = e.block;
    if (claim(e.n)) {
      listing* l = list(e.n, s);
      publish(e.n);
      if (l != nullptr) have = queue_children(l, &e);
    }
    release(block);
    if (have && stopping_.load(std::memory_order_relaxed)) {
      release(e.block);
      return;
    }
  }
}

bool walk_engine::queue_children(listing* l, entry* next) {
  const std::uint32_t count = l->count;
  node* children = l->children();
  std::unique_lock lock(mutex_);
  std::uint32_t queued = 0;
  for (std::uint32_t i = count; i-- > 0;) {
    if (children[i].mount_point) continue;
    queue_.push_back({l, &children[i]});
    ++queued;
  }
  bool took = false;
  if (next != nullptr && queued > 0 && !too_far_ahead()) {
    *next = queue_.back();
    queue_.pop_back();
    --queued;
    took = true;
  }
  const int wake = std::min<int>(static_cast<int>(queued), idle_);
  lock.unlock();
  for (int i = 0; i < wake; ++i) work_ready_.notify_one();
  return took;
}

void walk_engine::reach(node* n) {
  reached_.fetch_add(1);
  if (paused_.load() > 0 && listed_.load() - reached_.load() <= options_.lookahead / 2) {
    std::lock_guard lock(mutex_);
    work_ready_.notify_all();
  }
  std::uint8_t state = n->state.load(std::memory_order_acquire);
  if (state == node::unclaimed && claim(n)) {
    listing* l = list(n, *walker_scratch_);
    publish(n);
    if (l != nullptr && !workers_.empty()) queue_children(l, nullptr);
  } else {
    while ((state = n->state.load(std::memory_order_acquire)) != node::listed) {
      n->state.wait(state, std::memory_order_acquire);
    }
  }
  if (n->error != 0) {
    throw_errno(n->error, steps::scan_tree, "cannot read the directory", path_of(n),
                missing_means::path);
  }
}

void walk_engine::finish(node* n) {
  n->finished = true;
  listing* l = n->result;
  if (l == nullptr) return;
  for (std::uint32_t c = 0; c < l->count; ++c) {
    if (!l->children()[c].finished) return;  // a subtree still in use: freed at the end
  }
  n->result = nullptr;
  release(l);
}

void walk_engine::release(listing* l) {
  if (l != nullptr && l->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) ::operator delete(l);
}

listing* walk_engine::list(node* n, scratch& s) {
  const int fd = open_directory(n, s);
  if (fd < 0) {
    if (!quietly_not_walked(-fd)) n->error = -fd;
    return nullptr;
  }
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
  // Decided before n is published: from then on the walker may free a listing
  // that has nothing to queue.
  return n->result != nullptr && n->result->unopened.load(std::memory_order_relaxed) > 0 ? n->result
                                                                                         : nullptr;
}

int walk_engine::open_directory(node* n, scratch& s) {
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
    child->name = names + c.offset;
    child->name_size = c.size;
    if (c.mounts != nullptr && c.mounts->is_mount_point()) {
      // Another file system: stored as a directory, never entered.
      child->mount_point = true;
      child->state.store(node::listed, std::memory_order_relaxed);
      listed_.fetch_add(1);
    } else {
      child->mounts = c.mounts;
      ++openable;
    }
  }
  l->count = count;
  l->refs.store(1 + (workers_.empty() ? 0 : openable), std::memory_order_relaxed);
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

std::string walk_engine::path_of(const node* n) const {
  std::vector<std::string_view> names;
  for (const node* at = n; at->parent != nullptr; at = at->parent) names.push_back(at->name_view());
  std::string path = root_path_;
  for (auto at = names.rbegin(); at != names.rend(); ++at) {
    if (path.empty() || path.back() != '/') path += '/';
    path += *at;
  }
  return path;
}

}  // namespace leap::posix
