// The directory tree below one root, listed ahead of the walker by worker
// threads and handed to it in exact pre-order.
//
// The walker (scan_tree, through a directory_walk) goes through the tree one
// directory at a time, depth first, exactly as a sequential walk would. Each
// directory is a `node`; reading a node reads its subdirectories into a
// `reading`. A reading whose children are still to be listed is pending:
// the pending readings are kept in the order the walker will need their
// children (deepest first, then in pre-order), and an idle worker takes the
// next few unstarted children of the first one, so the workers together list
// what the walker needs soonest, however the tree is shaped. A big directory
// is handed out a slice at a time to as many workers as are idle, and a
// worker sleeps only when nothing has been pending for a while; it is woken
// only when work comes that it can take. While every worker is busy, the
// readings a worker makes during a slice become pending together when the
// slice is done, with one taking of the lock. When the walker reaches a node nobody has started,
// it lists it itself, so it never waits for work that is not under way, and
// a walk with no workers is the plain sequential walk. A node's failure is
// kept in the node and thrown only when the walker reaches it, so the
// records and the error are those of the sequential walk.
//
// Opening and reading one directory is the platform's directory_reader.
// Where it can, a directory is opened below its parent's open handle (one
// path lookup step, no limit on the length of a path). A handle never passes
// from one thread to another (a worker may have a descriptor table of its
// own, where the same number means another file): each thread keeps open a
// few of the directories it listed or opened the subdirectories of, the ones
// used last, its share of what the reader's plan allows, and opens any other
// parent name by name from the nearest of those above it, or from the root's
// handle, which every thread has. A slice is a run of siblings, so its
// parent is opened once for all of it. A reader that opens by whole paths
// only (or a plan with no handle to spare) gets every directory by its
// whole path. Names
// beginning with "." are never listed (the walk skips them), and a
// subdirectory the reader says not to enter is listed but never entered.
//
// The parts that stand alone have files of their own: the nodes and
// readings (tree_nodes.h), the pending readings in the walker's order and
// the slices taken from them (pending_queue.h), and a thread's open parents
// (parent_handles.h). This class is the rest: the threads, when they work
// and sleep, the lookahead, the walker's side and the failures.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/path_limit.h"
#include "walk/directory_reader.h"
#include "walk/parent_handles.h"
#include "walk/pending_queue.h"
#include "walk/spinning_mutex.h"
#include "walk/tree_nodes.h"

namespace leap {

struct walk_options {
  // Reading threads besides the walker; 0 lists everything on the walker.
  int workers = default_workers();
  // Reading threads the walk may grow to while directories take long to
  // list (a disk with a cold cache): a thread that waits on the disk costs
  // no processor, and more requests at once let the disk serve them in the
  // order it likes. Never fewer than `workers`.
  int most_workers = 64;
  // How many readings of subdirectories the workers may have made ahead of
  // the walker.
  int lookahead = 1 << 14;
  // Directories whose full path is longer are not entered (the walker
  // leaves them out); each platform sets what it can make current.
  std::size_t longest_path = std::numeric_limits<std::size_t>::max();
  // How the platform counts a path's length against longest_path; null
  // counts bytes.
  path_length_counter path_length = nullptr;

  static int default_workers();
};

class walk_engine {
 public:
  walk_engine(std::string root, walk_options options, std::unique_ptr<directory_reader> reader);
  ~walk_engine();
  walk_engine(const walk_engine&) = delete;
  walk_engine& operator=(const walk_engine&) = delete;

  node* root() { return &root_; }

  // Called when the walker reaches `n`: waits until it is listed (reading it
  // on the walker's thread when nobody has started it) and throws the
  // run_error of a failure that ends the walk.
  void reach(node* n);

  // Called when the walker has been through all of `n`'s subdirectories; gives
  // back the memory of its reading once no worker can still need it.
  void finish(node* n);

  // The subdirectories of `n`, once reached.
  reading_view children_of(node* n) const;

  // The full path of `n`, for messages.
  std::string path_of(const node* n) const;

 private:
  struct scratch;

  void start_workers(int count);
  // Starts one more reading thread, if the plan leaves room for one.
  void add_worker();

  void work();
  bool work_to_take() const;
  bool wait_for_slice(slice& taken, scratch& s);
  void list_slice(const slice& taken, scratch& s);
  // Makes `kept` (emptied) and then `l` pending, with one taking of the lock.
  void add_pending(reading* l, std::vector<reading*>& kept);
  bool add_pending_locked(reading* l);
  void wait_until_listed(node* n);
  bool claim(node* n);
  reading* list(node* n, scratch& s);
  reading* list_now(node* n, scratch& s);
  // `ahead`: listed by a worker, before the walker reached it.
  void publish(node* n, scratch& s, bool ahead);
  // Adds the readings a worker made ahead since it last counted them to
  // listed_.
  void count_listed(scratch& s);
  // Publishes the walker's count of directories reached, and wakes the
  // workers held back by the lookahead once it has caught up with them.
  void count_reached();
  directory_reader::opened open_directory(node* n, scratch& s);
  directory_reader::opened open_by_chain(const node* n, scratch& s);
  directory_reader::handle held_handle(const node* n, scratch& s) const;
  bool hold(reading* l, directory_reader::handle dir, scratch& s);
  reading* make_reading(node* n, scratch& s);
  bool too_far_ahead() const;
  void free_everything();

  const std::string root_path_;  // as given; the root node's name
  const walk_options options_;
  const std::unique_ptr<directory_reader> reader_;  // the platform's, shared by every thread
  node root_;
  // Kept for the directories that cannot be opened below their parent.
  directory_reader::handle root_handle_ = directory_reader::no_handle;
  int root_error_ = 0;        // why the root could not be opened, thrown when it is reached
  int held_per_thread_ = 0;   // parents' handles each thread may keep open
  bool whole_paths_ = false;  // every directory by its whole path: no root handle, no chains
  int readers_ = 1;           // the walker and the workers it was planned with, at most
  // Workers the plan leaves room for beyond those running; guarded by mutex_
  // (read without it only as a hint).
  std::atomic<int> more_workers_{0};
  std::atomic<int> running_readers_{1};  // the walker and the workers started

  // The counters and flags that threads write while others read them each
  // sit on a cache line of their own: a line that two cores write in turn
  // moves between them at every write, and the walker, which sets the pace
  // of the walk, would wait for it at every directory.
  static constexpr std::size_t cache_line = 64;

  // Readings of subdirectories that workers made before the walker got
  // there, added to by each worker once for a slice; and those of them the
  // walker has reached, written by the walker alone, a batch at a time.
  // Both only steer the lookahead, so their lagging by a batch is harmless.
  alignas(cache_line) std::atomic<std::int64_t> listed_{0};
  alignas(cache_line) std::atomic<std::int64_t> reached_{0};
  std::int64_t reached_by_walker_ = 0;  // the walker's own count, published to reached_
  // How many reaches make a batch: a small part of the lookahead.
  static constexpr std::int64_t reached_batch = 256;

  // Read by every worker for every directory, written only when the walk
  // stops or the walker starts or ends waiting.
  alignas(cache_line) std::atomic<bool> stopping_{false};
  // The walker waiting for a node that a worker is reading.
  std::atomic<int> walker_waiting_{0};

  // Written when a worker starts or ends looking for work.
  alignas(cache_line) std::atomic<int> paused_{0};
  // pending_.size(), for the workers that look for work without the lock.
  std::atomic<std::size_t> pending_count_{0};
  // Workers asleep waiting for work; changed with mutex_ held, read without
  // it only as a hint.
  std::atomic<int> idle_{0};
  // Workers looking for work for a while before they sleep.
  std::atomic<int> looking_{0};

  alignas(cache_line) spinning_mutex mutex_;
  // Readings with children not yet handed out; guarded by mutex_.
  pending_queue pending_;
  bool stop_ = false;                       // guarded by mutex_: the walk is over, the workers end
  std::condition_variable_any work_ready_;  // wakes workers asleep in wait_for_slice

  // The walker asleep waiting for a node to be listed (wait_until_listed).
  alignas(cache_line) std::mutex listed_mutex_;
  std::condition_variable listed_ready_;

  // node::error for running out of memory while reading, and for a failure
  // other than of the system or of memory (none is known), which is kept
  // in failure_ for the walker.
  static constexpr int out_of_memory = -2;
  static constexpr int failed_otherwise = -1;
  std::mutex failure_mutex_;
  std::exception_ptr failure_;  // the first of those, guarded by failure_mutex_

  std::unique_ptr<scratch> walker_scratch_;  // the walker's buffers and open parents
  std::vector<std::thread> workers_;         // guarded by mutex_ once the walk has begun
};

}  // namespace leap
