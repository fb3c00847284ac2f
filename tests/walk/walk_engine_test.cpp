// The ordered walk with a reader of its own over a tree held in memory: the
// failures that no real file system gives on demand (a read that fails deep
// in a big branch, memory running out in a reading thread, an unexpected
// exception), for both ways of opening a directory, and the handles given
// back. The walk's order itself is tested on real trees (tests/posix/walk).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <new>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "error/run_error.h"
#include "run/scan_tree.h"
#include "walk/ordered_walk.h"

namespace leap {
namespace {

using tree_map = std::map<std::string, std::vector<std::string>>;

// A tree of about `directories` below "R": a few branches hold most of it.
tree_map make_tree(int directories) {
  tree_map tree{{"R", {}}};
  std::vector<std::string> inner{"R"};
  std::mt19937 random(5);
  for (int made = 0; made < directories; ++made) {
    // Mostly below one of the latest directories, so that branches grow deep.
    const std::size_t pick =
        random() % 4 == 0 ? random() % inner.size()
                          : inner.size() - 1 - random() % std::min<std::size_t>(inner.size(), 8);
    const std::string path = inner[pick] + "/d" + std::to_string(made);
    tree[inner[pick]].push_back("d" + std::to_string(made));
    tree[path];
    inner.push_back(path);
  }
  return tree;
}

// The tree's directories in pre-order, as a sequential walk gives them.
void sequential(const tree_map& tree, const std::string& dir, std::vector<std::string>& out) {
  for (const std::string& name : tree.at(dir)) {
    out.push_back(dir + "/" + name);
    sequential(tree, dir + "/" + name, out);
  }
}

enum class failure { none, code, memory, other };

// The handles a reader has given out; kept apart from it, as the walk
// takes the reader with it when it ends.
struct handle_table {
  std::mutex mutex;
  std::map<directory_reader::handle, std::string> open;  // the directory of each
  directory_reader::handle next = 1;
  std::size_t most_open = 0;
  std::set<std::thread::id> readers;  // the threads that read a slowed-down directory
  // The thread that opened each open handle but the first (the root's,
  // which every thread may use), and how often one was used on another: a
  // worker's descriptor may mean another file on any other thread.
  std::map<directory_reader::handle, std::thread::id> opener;
  int used_elsewhere = 0;

  void use(directory_reader::handle dir) {
    const auto at = opener.find(dir);
    if (at != opener.end() && at->second != std::this_thread::get_id()) ++used_elsewhere;
  }
};

class memory_reader final : public directory_reader {
 public:
  memory_reader(const tree_map& tree, bool whole_paths, int parents,
                std::shared_ptr<handle_table> handles = std::make_shared<handle_table>())
      : tree_(tree), whole_paths_(whole_paths), parents_(parents), handles_(std::move(handles)) {}

  void fail(std::string path, failure how) {
    failing_ = std::move(path);
    how_ = how;
  }

  handle_plan plan(int workers) override { return {workers, parents_, whole_paths_}; }
  char separator() const override { return '/'; }
  const void* root_marks() const override { return nullptr; }

  opened open_path(const std::string& path) override { return open(path); }
  opened open_below(handle parent, const char* name) override {
    if (whole_paths_) throw std::logic_error("opened below a parent with whole paths only");
    return open(path_of(parent) + "/" + name);
  }
  // Every read takes `delay`, as on a disk with a cold cache.
  void slow_down(std::chrono::microseconds delay) { delay_ = delay; }

  int read(handle dir, const void*, std::vector<char>&, subdirectory_sink& sink) override {
    const std::string path = path_of(dir);
    if (delay_.count() > 0) {
      std::this_thread::sleep_for(delay_);
      std::lock_guard lock(handles_->mutex);
      handles_->readers.insert(std::this_thread::get_id());
    }
    if (path == failing_) {
      if (how_ == failure::code) return 5;
      if (how_ == failure::memory) throw std::bad_alloc();
      if (how_ == failure::other) throw std::runtime_error("unexpected");
    }
    for (const std::string& name : tree_.at(path)) sink.subdirectory(name, true, nullptr);
    return 0;
  }
  void close(handle dir) override {
    std::lock_guard lock(handles_->mutex);
    handles_->use(dir);
    handles_->opener.erase(dir);
    if (handles_->open.erase(dir) != 1) throw std::logic_error("closed twice");
  }
  bool stored_not_walked(int error) const override { return error == 2; }
  [[noreturn]] void throw_failure(int error, const std::string& path) const override {
    throw run_error(7000 + error, "cannot read the directory " + path, steps::scan_tree);
  }

 private:
  opened open(const std::string& path) {
    if (tree_.count(path) == 0) return {.error = 2};
    std::lock_guard lock(handles_->mutex);
    const handle dir = handles_->next++;
    handles_->open[dir] = path;
    if (dir != 1) handles_->opener[dir] = std::this_thread::get_id();
    handles_->most_open = std::max(handles_->most_open, handles_->open.size());
    return {.dir = dir};
  }
  std::string path_of(handle dir) {
    std::lock_guard lock(handles_->mutex);
    handles_->use(dir);
    return handles_->open.at(dir);
  }

  const tree_map& tree_;
  const bool whole_paths_;
  const int parents_;
  const std::shared_ptr<handle_table> handles_;
  std::string failing_;
  failure how_ = failure::none;
  std::chrono::microseconds delay_{0};
};

struct walked {
  std::vector<std::string> paths;
  int error = 0;  // the run_error's number, -1 for another exception
};

walked walk(std::unique_ptr<directory_reader> reader, int workers, int most_workers = 64) {
  walk_options options;
  options.workers = workers;
  options.most_workers = most_workers;
  walked result;
  try {
    walk_tree(
        walk_in_order("R", options, std::move(reader)), "R",
        [](std::string_view dir, std::string_view name) {
          return std::string(dir) + "/" + std::string(name);
        },
        4096, [&](const std::string& path) { result.paths.push_back(path); });
  } catch (const run_error& e) {
    result.error = e.number();
  } catch (const std::runtime_error&) {
    result.error = -1;
  }
  return result;
}

// Whichever thread lists the failing directory, and however far ahead of
// the walker, the walk ends where the sequential walk would: the records up
// to the failing directory's own, then its error (1002 for memory; an
// exception of another kind as it was thrown).
TEST(WalkEngine, EndsEveryKindOfFailureWhereTheSequentialWalkMeetsIt) {
  const tree_map tree = make_tree(3000);
  std::vector<std::string> whole;
  sequential(tree, "R", whole);
  // The deepest directory of the last fifth of the walk.
  std::size_t at = whole.size() * 4 / 5;
  for (std::size_t i = at; i < whole.size(); ++i) {
    const auto depth = [](const std::string& p) { return std::count(p.begin(), p.end(), '/'); };
    if (depth(whole[i]) > depth(whole[at])) at = i;
  }
  const std::vector<std::string> before(whole.begin(), whole.begin() + static_cast<long>(at) + 1);

  struct kind {
    failure how;
    int error;
  };
  for (const kind k :
       {kind{failure::code, 7005}, kind{failure::memory, error_number::memory_exhausted},
        kind{failure::other, -1}}) {
    for (const bool whole_paths : {false, true}) {
      for (const int workers : {0, 3, 8}) {
        SCOPED_TRACE(testing::PrintToString(k.error) +
                     (whole_paths ? " by whole paths, " : " below parents, ") +
                     testing::PrintToString(workers) + " workers");
        auto reader = std::make_unique<memory_reader>(tree, whole_paths, 1000);
        reader->fail(whole[at], k.how);
        const walked got = walk(std::move(reader), workers);
        EXPECT_EQ(got.error, k.error);
        EXPECT_TRUE(got.paths == before) << got.paths.size() << " of " << before.size();
      }
    }
  }
}

// Every handle opened is given back, whether the walk ends or stops at a
// failure, no more parents stay open than the plan allows (besides the
// root's, each thread the walk may grow to holds at most the directory it
// reads and the one it opens that from), and none but the root's is used on
// a thread other than the one that opened it.
TEST(WalkEngine, GivesBackEveryHandleAndKeepsParentsWithinThePlan) {
  const tree_map tree = make_tree(3000);
  std::vector<std::string> whole;
  sequential(tree, "R", whole);
  constexpr int parents = 5;
  for (const failure how : {failure::none, failure::code}) {
    for (const int workers : {0, 4}) {
      SCOPED_TRACE(testing::PrintToString(workers) + " workers");
      auto handles = std::make_shared<handle_table>();
      auto reader = std::make_unique<memory_reader>(tree, false, parents, handles);
      reader->fail(whole[whole.size() / 2], how);
      const int most_workers = workers == 0 ? 0 : workers + 2;
      const walked got = walk(std::move(reader), workers, most_workers);
      EXPECT_EQ(got.error, how == failure::none ? 0 : 7005);
      EXPECT_TRUE(handles->open.empty()) << handles->open.size() << " left open";
      EXPECT_LE(handles->most_open, static_cast<std::size_t>(1 + parents + 2 * (most_workers + 1)));
      EXPECT_EQ(handles->used_elsewhere, 0);
    }
  }
}

// Directories that take long to list (a disk with a cold cache) bring in
// more threads, up to the most allowed, and the walk stays the sequential one.
TEST(WalkEngine, GrowsItsThreadsWhileDirectoriesAreSlowToList) {
  const tree_map tree = make_tree(400);
  std::vector<std::string> whole;
  sequential(tree, "R", whole);
  auto handles = std::make_shared<handle_table>();
  auto reader = std::make_unique<memory_reader>(tree, false, 1000, handles);
  reader->slow_down(std::chrono::milliseconds(3));
  const walked got = walk(std::move(reader), 2, 6);
  EXPECT_EQ(got.error, 0);
  EXPECT_TRUE(got.paths == whole);
  EXPECT_TRUE(handles->open.empty()) << handles->open.size() << " left open";
  EXPECT_GT(handles->readers.size(), 3u) << "the walker and two workers only";
  EXPECT_LE(handles->readers.size(), 7u) << "more than the walker and six workers";
}

}  // namespace
}  // namespace leap
