// The directory tree below one root, listed ahead of the walker by worker
// threads and handed to it in exact pre-order.
//
// The walker (scan_tree, through directory_walk.h) goes through the tree one
// directory at a time, depth first, exactly as a sequential walk would. Each
// directory is a `node`; listing a node reads its subdirectories into a
// `listing`. A listing whose children are still to be listed is pending:
// the pending listings are kept in the order the walker will need their
// children (deepest first, then in pre-order), and an idle worker takes the
// next few unstarted children of the first one, so the workers together list
// what the walker needs soonest, however the tree is shaped. A big directory
// is handed out a slice at a time to as many workers as are idle, and a
// worker sleeps only when nothing is pending; it is woken only when work
// comes that it can take. When the walker reaches a node nobody has started,
// it lists it itself, so it never waits for work that is not under way, and
// a walk with no workers is the plain sequential walk. A node's failure is
// kept in the node and thrown only when the walker reaches it, so the
// records and the error are those of the sequential walk.
//
// Directories are opened relative to their parent's descriptor (openat), which
// costs one path lookup step per directory and puts no limit on the length of
// a path; a parent's descriptor stays open until its last subdirectory has
// been opened. Symbolic links are never followed, names beginning with "."
// are never listed (the walk skips them), and a mount point below the root is
// listed as a subdirectory but never entered.
#pragma once

#include <atomic>
#include <climits>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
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
  std::uint32_t path_size = 0;  // of the full path: the root's, then "/" and the names
  std::uint32_t index = 0;      // among its parent's subdirectories
  std::uint32_t depth = 0;      // the root's is 0
  std::atomic<std::uint8_t> state{unclaimed};
  // Listed as empty, never opened: another file system's mount point, or a
  // directory whose path is beyond walk_options::longest_path.
  bool not_entered = false;
  int error = 0;  // errno of a failure that ends the walk when reached (ENOMEM: out of memory)
  const mount_trie* mounts = nullptr;  // mount points below, or null
  listing* result = nullptr;           // null: no subdirectories (or not listed)

  std::string_view name_view() const { return {name, name_size}; }
};

// The subdirectories of a listed node.
struct listing_view {
  node* nodes = nullptr;
  std::uint32_t count = 0;
};

// The longest path the walk enters: what the system can make current
// (PATH_MAX with its NUL). A longer one cannot be chosen, and a deep chain
// of directories would otherwise fill memory with its every prefix.
inline constexpr std::size_t longest_walked_path = PATH_MAX - 1;

struct walk_options {
  // Listing threads besides the walker; 0 lists everything on the walker.
  int workers = default_workers();
  // How many listed directories the workers may be ahead of the walker.
  int lookahead = 1 << 14;
  // Directories whose full path is longer are not entered (the walker
  // leaves them out).
  std::size_t longest_path = longest_walked_path;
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
  // back the memory of its listing once no worker can still need it.
  void finish(node* n);

  // The subdirectories of `n`, once reached.
  listing_view children_of(node* n) const;

  // The full path of `n`, for messages.
  std::string path_of(const node* n) const;

 private:
  // Children [begin, end) of a listing, taken by one worker to list in turn.
  struct slice {
    listing* block = nullptr;
    std::uint32_t begin = 0;
    std::uint32_t end = 0;
  };
  struct scratch;

  // The full path of `n` below `root`, which stands for the root node.
  static std::string path_below(const std::string& root, const node* n);
  void start_workers(int count);
  void work();
  bool wait_for_slice(slice& taken);
  slice take_slice();
  void list_slice(const slice& taken, scratch& s);
  void add_pending(listing* l);
  static bool needed_sooner(const listing* a, const listing* b);
  void wait_until_listed(node* n);
  bool claim(node* n);
  listing* list(node* n, scratch& s);
  void publish(node* n);
  int open_directory(node* n, scratch& s);
  int open_by_chain(node* n, scratch& s);
  int open_by_whole_path(const node* n) const;
  listing* make_listing(int fd, node* n, scratch& s);
  bool too_far_ahead() const;
  void release(listing* l);
  void free_everything();

  const std::string root_path_;
  const std::string real_root_;  // root_path_ with no symbolic link on it
  const walk_options options_;
  const mount_trie mounts_;
  node root_;
  int root_fd_ = -1;  // kept for the walks that cannot use a parent's descriptor
  int root_error_ = 0;
  int descriptor_budget_ = 0;  // parents' descriptors that may stay open at once
  bool whole_paths_ = false;   // a single descriptor to spare: no root_fd_, no chains
  int listers_ = 1;            // the walker and the workers it was planned with

  std::atomic<int> open_descriptors_{0};
  std::atomic<std::int64_t> listed_{0};
  std::atomic<std::int64_t> reached_{0};
  std::atomic<int> paused_{0};

  std::mutex mutex_;
  std::condition_variable work_ready_;
  // Listings with children not yet handed out, the one the walker needs
  // first at the back; guarded by mutex_.
  std::vector<listing*> pending_;
  bool stop_ = false;  // guarded by mutex_
  std::atomic<bool> stopping_{false};
  int idle_ = 0;  // workers waiting for work; guarded by mutex_

  // A failure other than of the system or of memory (none is known), kept
  // for the walker; node::error is failed_otherwise where it happened.
  static constexpr int failed_otherwise = -1;
  std::mutex failure_mutex_;
  std::exception_ptr failure_;

  std::unique_ptr<scratch> walker_scratch_;
  std::vector<std::thread> workers_;
};

}  // namespace leap::posix
