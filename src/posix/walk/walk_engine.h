// The directory tree below one root, listed ahead of the walker by worker
// threads and handed to it in exact pre-order.
//
// The walker (scan_tree, through directory_walk.h) goes through the tree one
// directory at a time, depth first, exactly as a sequential walk would. Each
// directory is a `node`; listing a node reads its subdirectories into a
// `listing`, whose child nodes are queued for the workers. Workers take the
// newest queued node first, so together they run a little ahead of the walker
// in its own order; when the walker reaches a node nobody has started, it
// lists it itself, so it never waits for work that is not under way, and a
// walk with no workers is the plain sequential walk. A node's failure is
// kept in the node and thrown only when the walker reaches it, so the records
// and the error are those of the sequential walk.
//
// Directories are opened relative to their parent's descriptor (openat), which
// costs one path lookup step per directory and puts no limit on the length of
// a path; a parent's descriptor stays open until its last subdirectory has
// been opened. Symbolic links are never followed, names beginning with "."
// are never listed (the walk skips them), and a mount point below the root is
// listed as a subdirectory but never entered: known from the mount table by
// its name alone, or, where the table cannot be read, by the device number
// of the opened directory.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "posix/mounts/mount_trie.h"
#include "posix/walk/directory_entries.h"

namespace leap::posix {

struct listing;

struct node {
  enum : std::uint8_t { unclaimed, claimed, listed };

  node* parent = nullptr;
  const char* name = nullptr;  // NUL-terminated; the root's is its path
  std::uint32_t name_size = 0;
  std::atomic<std::uint8_t> state{unclaimed};
  bool mount_point = false;            // another file system's: listed as empty, never opened
  bool finished = false;               // the walker has been through its whole subtree
  int error = 0;                       // errno of a failure that ends the walk when reached
  const mount_trie* mounts = nullptr;  // mount points below, or null
  listing* result = nullptr;           // null: no subdirectories (or not listed)

  std::string_view name_view() const { return {name, name_size}; }
};

// The subdirectories of a listed node.
struct listing_view {
  node* nodes = nullptr;
  std::uint32_t count = 0;
};

struct walk_options {
  // Listing threads besides the walker; 0 lists everything on the walker.
  int workers = default_workers();
  // How many listed directories the workers may be ahead of the walker.
  int lookahead = 1 << 14;
  // How the entries of an open directory are read (tests put a failing one
  // here, to make a directory fail where they choose).
  int (*read_entries)(int fd, std::vector<char>& buffer, entry_sink& sink) = read_directory_entries;

  static int default_workers();
};

class walk_engine {
 public:
  walk_engine(std::string root, walk_options options);
  ~walk_engine();
  walk_engine(const walk_engine&) = delete;
  walk_engine& operator=(const walk_engine&) = delete;

  node* root() { return &root_; }

  // Called when the walker reaches `n`: waits until it is listed (listing it
  // on the walker's thread when nobody has started it) and throws run_error
  // 7000 + code for a failure that ends the walk.
  void reach(node* n);

  // Called when the walker has been through all of `n`'s subdirectories; gives
  // back the memory of its listing once every subtree below is done.
  void finish(node* n);

  // The subdirectories of `n`, once reached.
  listing_view children_of(node* n) const;

  // The full path of `n`, for messages.
  std::string path_of(const node* n) const;

 private:
  struct entry {
    listing* block;  // the listing holding `n` (null for the root)
    node* n;
  };
  struct scratch;

  void start_workers(int count);
  void work();
  bool claim(node* n);
  listing* list(node* n, scratch& s);
  void publish(node* n);
  bool on_another_device(int fd) const;
  int open_directory(node* n, scratch& s);
  int open_by_chain(node* n, scratch& s);
  listing* make_listing(int fd, node* n, scratch& s);
  bool queue_children(listing* l, entry* next);
  bool too_far_ahead() const;
  void release(listing* l);
  void free_everything();

  const std::string root_path_;
  const walk_options options_;
  // Nothing when the mount table cannot be read: then root_device_ tells
  // other file systems apart.
  const std::optional<mount_trie> mounts_;
  std::optional<dev_t> root_device_;
  node root_;
  int root_fd_ = -1;  // kept for the walks that cannot use a parent's descriptor
  int root_error_ = 0;
  int descriptor_budget_;  // parents' descriptors that may stay open at once

  std::atomic<int> open_descriptors_{0};
  std::atomic<std::int64_t> listed_{0};
  std::atomic<std::int64_t> reached_{0};
  std::atomic<int> paused_{0};

  std::mutex mutex_;
  std::condition_variable work_ready_;
  std::vector<entry> queue_;  // newest last; guarded by mutex_
  bool stop_ = false;         // guarded by mutex_
  std::atomic<bool> stopping_{false};
  int idle_ = 0;  // guarded by mutex_

  std::unique_ptr<scratch> walker_scratch_;
  std::vector<std::thread> workers_;
};

}  // namespace leap::posix
