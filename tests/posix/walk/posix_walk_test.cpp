// The directory walk on real trees: its order against a plain sequential
// readdir walk, and what it does with links, mount points, unreadable,
// vanishing and oddly named directories, and with very deep trees.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "error/run_error.h"
#include "posix/mounts/mount_point.h"
#include "posix/walk/directory_entries.h"
#include "posix/walk/open_on_mount.h"
#include "posix/walk/posix_directory_reader.h"
#include "posix/walk/start_walk.h"
#include "support/posix/failing_reader.h"
#include "support/posix/temp_dir.h"
#include "support/walk/walk_helpers.h"
#include "trees/tree_shapes.h"

namespace leap {
namespace {

using test_support::make_directories;
using test_support::temp_dir;

std::vector<std::string> sorted(std::vector<std::string> paths) {
  std::sort(paths.begin(), paths.end());
  return paths;
}

walk_options with_workers(int workers, int lookahead = 1 << 14) {
  walk_options options;
  options.workers = workers;
  options.lookahead = lookahead;
  return options;
}

// Walks `root` in an unprivileged child allowed `limit` open descriptors:
// the error number, its message, then the paths. `skip` says why the child
// could not run, if it could not.
std::vector<std::string> walk_with_descriptor_limit(const std::string& root, int workers,
                                                    rlim_t limit, std::string& skip) {
  const std::string out = test_support::run_unprivileged(
      [&](std::string& result) {
        const rlimit few{limit, limit};
        ::setrlimit(RLIMIT_NOFILE, &few);
        const test_support::walk_result got = test_support::walk_tree(root, with_workers(workers));
        result = std::to_string(got.error) + '\0' + got.message + '\0' +
                 test_support::join_paths(got.paths);
      },
      skip);
  return test_support::split_paths(out);
}

// The suite's fixture: the large trees that several tests walk without
// changing them, each made once for the whole suite (on its first use, so
// that a run of one test makes only its own).
class PosixWalk : public testing::Test {
 protected:
  static void SetUpTestSuite() { trees_ = std::make_unique<temp_dir>(); }
  static void TearDownTestSuite() {
    shaped_.clear();
    trees_.reset();
  }

  // About 4,000 directories of `shape`, the same tree for every test.
  static const std::string& shaped_tree(trees::tree_shape shape) {
    const auto at = shaped_.find(shape);
    if (at != shaped_.end()) return at->second;
    const std::string root = *trees_ / ("shape-" + std::to_string(static_cast<int>(shape)));
    trees::make_shaped_tree(root, shape, 4000, 11);
    return shaped_.emplace(shape, root).first->second;
  }

 private:
  static inline std::unique_ptr<temp_dir> trees_;
  static inline std::map<trees::tree_shape, std::string> shaped_;
};

// The parallel walk's one promise: exactly the sequential walk's records.
// Repeated with different numbers of workers and a lookahead small enough
// that workers are held back and the walker lists directories itself.
TEST_F(PosixWalk, GivesExactlyTheSequentialReaddirOrder) {
  temp_dir dir;
  test_support::make_random_tree(dir.path(), 20000, 7);
  const std::vector<std::string> expected = test_support::reference_walk(dir.path());
  ASSERT_GT(expected.size(), 19000u);

  struct run {
    int workers;
    int lookahead;
  };
  for (const run r : {run{0, 1}, run{1, 1 << 14}, run{4, 8}, run{8, 1 << 14}, run{14, 64},
                      run{14, 1 << 14}, run{14, 1 << 14}}) {
    SCOPED_TRACE(testing::PrintToString(r.workers) + " workers, lookahead " +
                 testing::PrintToString(r.lookahead));
    const test_support::walk_result got =
        test_support::walk_tree(dir.path(), with_workers(r.workers, r.lookahead));
    EXPECT_EQ(got.error, 0) << got.message;
    EXPECT_TRUE(got.paths == expected);  // 20,000 paths: no reading of the difference
  }
}

// The same promise on every shape of tree the walk must handle alike: bushy,
// heavy-tailed, wide and flat, deep beside bushy.
TEST_F(PosixWalk, GivesTheSequentialOrderOnEveryShapeOfTree) {
  using trees::tree_shape;
  for (const auto& [shape, name] :
       {std::pair{tree_shape::projects, "projects"}, std::pair{tree_shape::heavy, "heavy"},
        std::pair{tree_shape::wide, "wide"}, std::pair{tree_shape::deep, "deep"}}) {
    SCOPED_TRACE(name);
    const std::string& tree = shaped_tree(shape);
    const std::vector<std::string> expected = test_support::reference_walk(tree);
    ASSERT_GT(expected.size(), 3000u);
    for (const int workers : {0, 1, 3, 8, 14}) {
      for (const int lookahead : {16, 1 << 14}) {
        SCOPED_TRACE(testing::PrintToString(workers) + " workers, lookahead " +
                     testing::PrintToString(lookahead));
        const test_support::walk_result got =
            test_support::walk_tree(tree, with_workers(workers, lookahead));
        EXPECT_EQ(got.error, 0) << got.message;
        EXPECT_TRUE(got.paths == expected) << got.paths.size() << " of " << expected.size();
      }
    }
  }
}

TEST_F(PosixWalk, NeverFollowsSymbolicLinks) {
  temp_dir dir;
  make_directories(dir / "real/inside");
  make_directories(dir / "outside/far");
  ASSERT_EQ(::symlink((dir / "real").c_str(), (dir / "real/loop").c_str()), 0);
  ASSERT_EQ(::symlink((dir / "outside").c_str(), (dir / "real/away").c_str()), 0);
  ASSERT_EQ(::symlink("/nonexistent", (dir / "dangling").c_str()), 0);

  const test_support::walk_result got = test_support::walk_tree(dir / "real", with_workers(2));
  EXPECT_EQ(got.error, 0) << got.message;
  EXPECT_EQ(got.paths, std::vector<std::string>{dir / "real/inside"});
}

TEST_F(PosixWalk, SkipsHiddenDirectoriesAndFiles) {
  temp_dir dir;
  make_directories(dir / ".git/objects");
  make_directories(dir / "src/.cache");
  make_directories(dir / "src/..odd");
  test_support::write_file(dir / "src/main.cpp", "");
  const test_support::walk_result got = test_support::walk_tree(dir.path(), with_workers(2));
  EXPECT_EQ(got.paths, std::vector<std::string>{dir / "src"});
}

// Where the link count of a directory says how many subdirectories it has
// (tmpfs, ext4, xfs), one of files only is not read at all: every
// subdirectory must still be found,
// wherever it lies among thousands of files (past the first read's worth),
// a hidden one, which counts but is not walked, and a mount point among
// them. On the file system of the temporary folder, and on a tmpfs.
TEST_F(PosixWalk, FindsEverySubdirectoryAmongManyFiles) {
  temp_dir dir;
  make_directories(dir / "tmpfs");
  test_support::tmpfs_mount tmpfs(dir / "tmpfs", "64m");
  std::vector<std::string> roots = {dir / "disk"};
  if (tmpfs.mounted()) roots.push_back(dir / "tmpfs");
  for (const std::string& root : roots) {
    SCOPED_TRACE(root);
    make_directories(root + "/only files");
    make_directories(root + "/mixed");
    const std::string name(60, 'f');  // 2,000 names of 60 bytes: several reads of the directory
    for (int i = 0; i < 2000; ++i) {
      test_support::write_file(root + "/mixed/" + name + std::to_string(i), "");
      if (i == 0) make_directories(root + "/mixed/first/below");
      if (i == 1000) make_directories(root + "/mixed/.hidden/below");
      if (i == 1500) make_directories(root + "/mixed/middle");
      test_support::write_file(root + "/only files/" + name + std::to_string(i), "");
    }
    make_directories(root + "/mixed/mount point");
    make_directories(root + "/mixed/last/below");
    const std::vector<std::string> expected = {root + "/mixed",
                                               root + "/mixed/first",
                                               root + "/mixed/first/below",
                                               root + "/mixed/last",
                                               root + "/mixed/last/below",
                                               root + "/mixed/middle",
                                               root + "/mixed/mount point",
                                               root + "/only files"};
    ASSERT_EQ(sorted(test_support::reference_walk(root)), expected);
    test_support::tmpfs_mount inner(root + "/mixed/mount point", "1m");
    if (inner.mounted()) make_directories(root + "/mixed/mount point/inside");
    for (const int workers : {0, 4}) {
      SCOPED_TRACE(testing::PrintToString(workers) + " workers");
      const test_support::walk_result got = test_support::walk_tree(root, with_workers(workers));
      EXPECT_EQ(got.error, 0) << got.message;
      EXPECT_EQ(sorted(got.paths), expected);
    }
  }
}

// As root, permissions do not stop a reading, so the walk runs in a child
// that has dropped to an unprivileged user.
TEST_F(PosixWalk, StoresUnreadableDirectoriesWithoutWalkingThemAndGoesOn) {
  temp_dir dir;
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  for (const char* d : {"a/x", "locked/inner", "unlistable/inner", "unsearchable/inner", "z/y"}) {
    make_directories(dir / d);
  }
  ASSERT_EQ(::chmod((dir / "locked").c_str(), 0), 0);
  ASSERT_EQ(::chmod((dir / "unlistable").c_str(), 0311), 0);    // search, no read
  ASSERT_EQ(::chmod((dir / "unsearchable").c_str(), 0444), 0);  // read, no search

  std::string skip;
  const std::string out = test_support::run_unprivileged(
      [&](std::string& result) {
        const test_support::walk_result got = test_support::walk_tree(dir.path(), with_workers(3));
        result = std::to_string(got.error) + '\0' + test_support::join_paths(got.paths);
      },
      skip);
  for (const char* d : {"locked", "unlistable", "unsearchable"}) ::chmod((dir / d).c_str(), 0755);
  if (!skip.empty()) GTEST_SKIP() << skip;

  std::vector<std::string> got = test_support::split_paths(out);
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got.front(), "0");
  got.erase(got.begin());
  // The unsearchable directory can be listed, but its subdirectory not opened.
  EXPECT_EQ(sorted(got),
            sorted({dir / "a", dir / "a/x", dir / "locked", dir / "unlistable",
                    dir / "unsearchable", dir / "unsearchable/inner", dir / "z", dir / "z/y"}));
}

TEST_F(PosixWalk, StoresAMountPointWithoutEnteringIt) {
  temp_dir dir;
  make_directories(dir / "before");
  make_directories(dir / "data/mnt point");
  make_directories(dir / "data/after");
  test_support::tmpfs_mount mount(dir / "data/mnt point", "1m");
  if (!mount.mounted()) GTEST_SKIP() << mount.why_not();
  make_directories(dir / "data/mnt point/hidden below");

  const test_support::walk_result got = test_support::walk_tree(dir.path(), with_workers(2));
  EXPECT_EQ(got.error, 0) << got.message;
  EXPECT_EQ(sorted(got.paths),
            sorted({dir / "before", dir / "data", dir / "data/mnt point", dir / "data/after"}));
}

// The POSIX reader, but `before` is done once, just before the entries of
// the directory whose path ends with `suffix` are read.
class hooked_reader final : public posix::posix_directory_reader {
 public:
  hooked_reader(const std::string& root, std::string suffix, std::function<void()> before)
      : posix_directory_reader(root), suffix_(std::move(suffix)), before_(std::move(before)) {}

 private:
  int read_entries(int fd, std::vector<char>& buffer, posix::entry_sink& sink) override {
    if (test_support::path_of_descriptor_ends_with(fd, suffix_)) std::call_once(once_, before_);
    return posix::read_directory_entries(fd, buffer, sink);
  }

  std::string suffix_;
  std::function<void()> before_;
  std::once_flag once_;
};

// Mounted after the walk read the mount table, just before the parent is
// listed: a bind mount of a directory of the same file system and another
// file system are stored and not entered, whichever thread opens them.
TEST_F(PosixWalk, StoresWithoutEnteringWhatIsMountedWhileItWalks) {
  // The walk's threads mount: the namespace is entered before they start.
  const std::string& cannot_mount = test_support::private_mount_namespace();
  if (!cannot_mount.empty()) GTEST_SKIP() << cannot_mount;
  for (const int workers : {0, 4}) {
    SCOPED_TRACE(testing::PrintToString(workers) + " workers");
    temp_dir dir;
    for (const char* d : {"a/bound", "a/disk", "elsewhere/inside", "z"}) make_directories(dir / d);
    std::optional<test_support::bind_mount> bound;
    std::optional<test_support::tmpfs_mount> disk;
    std::string why_not;
    auto reader = std::make_unique<hooked_reader>(dir.path(), "/a", [&] {
      bound.emplace(dir / "elsewhere", dir / "a/bound");
      disk.emplace(dir / "a/disk", "1m");
      if (!bound->mounted()) why_not = bound->why_not();
      if (!disk->mounted()) why_not = disk->why_not();
      make_directories(dir / "a/disk/in the other");
    });
    const test_support::walk_result got =
        test_support::walk_tree(dir.path(), with_workers(workers), std::move(reader));
    if (!why_not.empty()) GTEST_SKIP() << why_not;
    EXPECT_EQ(got.error, 0) << got.message;
    EXPECT_EQ(sorted(got.paths), sorted({dir / "a", dir / "a/bound", dir / "a/disk",
                                         dir / "elsewhere", dir / "elsewhere/inside", dir / "z"}));
  }
}

// Where the kernel cannot refuse the crossing itself, the mount of what was
// opened is compared with the walk's: a bind mount of the same file system
// is told apart by its mount id.
TEST_F(PosixWalk, OpeningWithoutOpenat2RefusesTheRootOfAnotherMount) {
  temp_dir dir;
  for (const char* d : {"plain", "bound", "elsewhere"}) make_directories(dir / d);
  const test_support::bind_mount bound(dir / "elsewhere", dir / "bound");
  if (!bound.mounted()) GTEST_SKIP() << bound.why_not();
  const int top = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(top, 0);
  const std::optional<posix::mount_identity> walked = posix::mount_of(top);
  ASSERT_TRUE(walked);
  const int plain = posix::open_below_then_compare(top, "plain", walked);
  EXPECT_GE(plain, 0);
  ::close(plain);
  EXPECT_EQ(posix::open_below_then_compare(top, "bound", walked), -EXDEV);
  EXPECT_EQ(posix::open_below_on_mount(top, "bound", walked), -EXDEV);
  ::close(top);
}

// Mounted at ov, at ov/b, then at ov again: the first two are hidden, and
// ov/b is a plain directory of the mount on top, walked like any other; its
// mount point is what holds the directories below it.
TEST_F(PosixWalk, WalksAMountThatHidesOthersMountedBelowIt) {
  temp_dir dir;
  make_directories(dir / "ov");
  const test_support::tmpfs_mount first(dir / "ov", "1m");
  if (!first.mounted()) GTEST_SKIP() << first.why_not();
  make_directories(dir / "ov/b");
  const test_support::tmpfs_mount below(dir / "ov/b", "1m");
  ASSERT_TRUE(below.mounted()) << below.why_not();
  make_directories(dir / "ov/b/hidden");
  const test_support::tmpfs_mount top(dir / "ov", "1m");
  ASSERT_TRUE(top.mounted()) << top.why_not();
  make_directories(dir / "ov/b/visible/deep");

  const test_support::walk_result got = test_support::walk_tree(dir / "ov", with_workers(2));
  EXPECT_EQ(got.error, 0) << got.message;
  EXPECT_EQ(got.paths, (std::vector<std::string>{dir / "ov/b", dir / "ov/b/visible",
                                                 dir / "ov/b/visible/deep"}));
  EXPECT_EQ(posix::mount_point_of(dir / "ov/b/visible"), dir / "ov");
  // From above, the visible mount's point is stored and not entered.
  EXPECT_EQ(test_support::walk_tree(dir.path(), with_workers(2)).paths,
            std::vector<std::string>{dir / "ov"});
}

TEST_F(PosixWalk, KeepsEveryByteOfOddNames) {
  temp_dir dir;
  const std::vector<std::string> names = {
      "with blank",  "it's \"quoted\"", "new\nline", "carriage\rreturn",   "back\\slash",
      "caf\xc3\xa9", "bad \xff byte",   "*.*",       std::string(255, 'n')};
  for (const std::string& name : names) make_directories(dir / name);
  std::vector<std::string> expected;
  for (const std::string& name : names) expected.push_back(dir / name);

  const test_support::walk_result got = test_support::walk_tree(dir.path(), with_workers(2));
  EXPECT_EQ(sorted(got.paths), sorted(expected));
}

// No recursion and no limit to the depth: each level is opened relative to
// its parent. A chain 10,000 levels deep is walked down to the longest path
// the system can make current; the directories below that level (the chain
// and a side branch) are counted and left out, and nothing beneath them is
// read.
TEST_F(PosixWalk, WalksADeepChainDownToThePathLimitAndLeavesOutTheRest) {
  temp_dir dir;
  constexpr int depth = 10000;
  const std::size_t limit = posix::longest_walked_path;
  // The deepest level that fits, and below it the chain goes on beside "side".
  const int fitting = static_cast<int>((limit - dir.path().size()) / 2);
  int fd = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  for (int level = 0; level < depth && fd >= 0; ++level) {
    ASSERT_EQ(::mkdirat(fd, "d", 0755), 0);
    if (level == fitting) {
      ASSERT_EQ(::mkdirat(fd, "side", 0755), 0);
    }
    const int below = ::openat(fd, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::close(fd);
    fd = below;
  }
  ASSERT_GE(fd, 0);
  ::close(fd);

  for (const int workers : {0, 4}) {
    SCOPED_TRACE(testing::PrintToString(workers) + " workers");
    const test_support::walk_result got =
        test_support::walk_tree(dir.path(), with_workers(workers));
    EXPECT_EQ(got.error, 0) << got.message;
    ASSERT_EQ(got.paths.size(), static_cast<std::size_t>(fitting));
    EXPECT_EQ(got.paths.back().size(), dir.path().size() + 2 * static_cast<std::size_t>(fitting));
    EXPECT_LE(got.paths.back().size(), limit);
    EXPECT_EQ(got.left_out, 2u);
    EXPECT_TRUE(got.first_left_out.starts_with(got.paths.back() + "/")) << got.first_left_out;
    EXPECT_GT(got.first_left_out.size(), limit);
  }
  test_support::remove_tree(dir.path());
}

// With few descriptors to spare, a directory whose descriptor cannot stay
// open for its subdirectories has them opened name by name from the root:
// the walk is slower but complete. A comb forty levels deep, each level with
// three leaves beside the way down, keeps a descriptor open on every level.
TEST_F(PosixWalk, WalksOnWithFewDescriptorsToSpare) {
  temp_dir dir;
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  std::string spine = dir.path();
  for (int level = 0; level < 40; ++level) {
    for (const char* leaf : {"/l1", "/l2", "/l3"}) make_directories(spine + leaf);
    spine += "/down";
    make_directories(spine);
  }
  const std::vector<std::string> whole = test_support::reference_walk(dir.path());

  for (const int workers : {0, 3}) {
    SCOPED_TRACE(testing::PrintToString(workers) + " workers");
    std::string skip;
    // Half of the limit, 16, is for the walk's descriptors.
    std::vector<std::string> got = walk_with_descriptor_limit(dir.path(), workers, 32, skip);
    if (!skip.empty()) GTEST_SKIP() << skip;
    ASSERT_GE(got.size(), 2u);
    EXPECT_EQ(got[0], "0") << got[1];
    got.erase(got.begin(), got.begin() + 2);
    EXPECT_TRUE(got == whole);
  }
}

// A directory that vanishes, or is replaced by a file or a link, after its
// parent was listed is stored and not walked. Without workers the reading
// happens when the walk reaches the directory, so the test can get between.
TEST_F(PosixWalk, StoresADirectoryThatVanishedAndGoesOn) {
  struct change {
    const char* name;
    void (*apply)(const std::string& path);
  };
  const change changes[] = {
      {"removed", [](const std::string& p) { test_support::remove_tree(p); }},
      {"replaced by a file",
       [](const std::string& p) {
         test_support::remove_tree(p);
         test_support::write_file(p, "");
       }},
      {"replaced by a link",
       [](const std::string& p) {
         test_support::remove_tree(p);
         ASSERT_EQ(::symlink("/", p.c_str()), 0);
       }},
  };
  for (const change& c : changes) {
    SCOPED_TRACE(c.name);
    temp_dir dir;
    make_directories(dir / "only/below");
    std::unique_ptr<directory_walk> root = posix::start_walk(dir.path(), with_workers(0));
    std::string_view name;
    ASSERT_TRUE(root->next(name));
    EXPECT_EQ(name, "only");
    c.apply(dir / "only");
    std::unique_ptr<directory_walk> gone = root->descend();
    EXPECT_FALSE(gone->next(name));
    EXPECT_FALSE(root->next(name));
  }
}

using test_support::failing_reader;

test_support::walk_result walk_failing(const std::string& root, int workers,
                                       const std::string& suffix, int error) {
  return test_support::walk_tree(root, with_workers(workers),
                                 std::make_unique<failing_reader>(root, suffix, error));
}

// However far ahead the workers list, a directory's failure ends the walk
// only when the walker reaches it: the records are those of the sequential
// walk up to and including the failing directory's own record.
TEST_F(PosixWalk, EndsWithAFailureWhereTheSequentialWalkMeetsIt) {
  const std::string& tree = shaped_tree(trees::tree_shape::projects);
  const std::vector<std::string> whole = test_support::reference_walk(tree);
  // The first directory from the middle on that has a subdirectory: one
  // without any is not read at all where its link count says so, and so
  // cannot fail to be read (which of them lies in the middle depends on the
  // order the file system lists names in).
  std::size_t at = whole.size() / 2;
  while (at + 1 < whole.size() && !whole[at + 1].starts_with(whole[at] + "/")) ++at;
  const std::string& failing = whole[at];
  const std::vector<std::string> before(whole.begin(), whole.begin() + static_cast<long>(at) + 1);

  for (const int workers : {0, 2, 8}) {
    SCOPED_TRACE(testing::PrintToString(workers) + " workers");
    const test_support::walk_result got = walk_failing(tree, workers, failing, EIO);
    EXPECT_EQ(got.error, 7031);         // EIO: general failure
    EXPECT_EQ(got.place, "scan_tree");  // whichever thread listed the directory
    EXPECT_NE(got.message.find(failing), std::string::npos) << got.message;
    EXPECT_TRUE(got.paths == before);
  }
}

// The same where the failing directory lies deep in the heaviest branch of
// a heavy-tailed tree, which the workers reach long before the walker does.
TEST_F(PosixWalk, EndsWithAFailureDeepInAHeavyBranchWhereTheSequentialWalkMeetsIt) {
  const std::string& tree = shaped_tree(trees::tree_shape::heavy);
  const std::vector<std::string> whole = test_support::reference_walk(tree);
  // The deepest directory of the last fifth of the walk that has a
  // subdirectory: one without any is not read at all where its link count
  // says so, and so cannot fail to be read.
  const auto depth = [](const std::string& p) { return std::count(p.begin(), p.end(), '/'); };
  const auto has_subdirectory = [&](std::size_t i) {
    return i + 1 < whole.size() && whole[i + 1].starts_with(whole[i] + "/");
  };
  std::size_t at = whole.size() * 4 / 5;
  while (!has_subdirectory(at)) ++at;
  for (std::size_t i = at; i < whole.size(); ++i) {
    if (has_subdirectory(i) && depth(whole[i]) > depth(whole[at])) at = i;
  }
  const std::vector<std::string> before(whole.begin(), whole.begin() + static_cast<long>(at) + 1);

  for (const int workers : {0, 3, 14}) {
    SCOPED_TRACE(testing::PrintToString(workers) + " workers");
    const test_support::walk_result got = walk_failing(tree, workers, whole[at], EIO);
    EXPECT_EQ(got.error, 7031);
    EXPECT_NE(got.message.find(whole[at]), std::string::npos) << got.message;
    EXPECT_TRUE(got.paths == before) << got.paths.size() << " of " << before.size();
  }
}

// A directory removed after it was opened reads as ENOENT: vanished, stored,
// not walked, and the walk goes on.
TEST_F(PosixWalk, GoesOnPastADirectoryRemovedWhileItIsRead) {
  temp_dir dir;
  for (const char* d : {"a/x", "b/y", "c/z"}) make_directories(dir / d);
  const test_support::walk_result got = walk_failing(dir.path(), 2, "/b", ENOENT);
  EXPECT_EQ(got.error, 0) << got.message;
  EXPECT_EQ(sorted(got.paths), sorted({dir / "a", dir / "a/x", dir / "b", dir / "c", dir / "c/z"}));
}

// A tree removed while it is walked: whatever the walk still finds, it
// never ends with an error (a directory removed while open reads as ENOENT).
TEST_F(PosixWalk, WalksATreeThatIsBeingRemoved) {
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    temp_dir dir;
    make_directories(dir / "tree");
    test_support::make_random_tree(dir / "tree", 3000, static_cast<std::uint32_t>(round));
    std::thread remover([&] { test_support::remove_tree(dir / "tree"); });
    const test_support::walk_result got = test_support::walk_tree(dir / "tree", with_workers(4));
    remover.join();
    EXPECT_EQ(got.error, 0) << got.message;
  }
}

TEST_F(PosixWalk, ReadsADirectoryRemovedWhileOpenAsVanished) {
  temp_dir dir;
  make_directories(dir / "gone");
  const int fd = ::open((dir / "gone").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::rmdir((dir / "gone").c_str()), 0);
  struct sink final : posix::entry_sink {
    void entry(std::string_view, posix::entry_kind) override {}
  } ignore;
  std::vector<char> buffer;
  EXPECT_EQ(posix::read_directory_entries(fd, buffer, ignore), ENOENT);
  ::close(fd);
}

TEST_F(PosixWalk, FindsNothingBelowAMissingOrEmptyRoot) {
  temp_dir dir;
  test_support::write_file(dir / "file", "");
  for (const std::string& root : {dir.path(), dir / "missing"}) {
    SCOPED_TRACE(root);
    const test_support::walk_result got = test_support::walk_tree(root, with_workers(2));
    EXPECT_EQ(got.error, 0) << got.message;
    EXPECT_TRUE(got.paths.empty());
  }
}

// The descriptor limit that leaves `spare` descriptors to open: the limit
// is on their numbers, so free numbers below it are what can be had.
rlim_t limit_leaving(rlim_t spare) {
  rlim_t limit = 0;
  for (rlim_t free = 0; free < spare || ::fcntl(static_cast<int>(limit), F_GETFD) != -1; ++limit) {
    free += ::fcntl(static_cast<int>(limit), F_GETFD) == -1;
  }
  return limit;
}

// However few descriptors are left, the walk completes while it can have one
// beyond those open: on fewer threads, opening directories name by name from
// the root, and at the last by their whole paths. With none it ends at once
// with 7004, too many open files, naming the root. Ten levels with two
// subdirectories each keep a descriptor open on every level of the way down.
TEST_F(PosixWalk, WalksWithAnyDescriptorToSpareAndEndsWithSevenThousandFourWithout) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers' own checks need free descriptors at the moment of the error";
#endif
  temp_dir dir;
  ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
  std::vector<std::string> level{dir.path()};
  for (int depth = 0; depth < 10; ++depth) {
    std::vector<std::string> below;
    for (const std::string& d : level) {
      for (const char* name : {"/a", "/b"}) {
        make_directories(d + name);
        below.push_back(d + name);
      }
    }
    level = below;
  }
  const std::vector<std::string> whole = test_support::reference_walk(dir.path());

  for (const int workers : {0, 6}) {
    for (const rlim_t spare : {0, 1, 2, 3, 4, 5, 8, 13}) {
      SCOPED_TRACE(testing::PrintToString(workers) + " workers, " + testing::PrintToString(spare) +
                   " descriptors to spare");
      std::string skip;
      const std::string out = test_support::run_unprivileged(
          [&](std::string& result) {
            const rlim_t limit = limit_leaving(spare);
            const rlimit few{limit, limit};
            ::setrlimit(RLIMIT_NOFILE, &few);
            const test_support::walk_result got =
                test_support::walk_tree(dir.path(), with_workers(workers));
            result = std::to_string(got.error) + '\0' + got.message + '\0' +
                     test_support::join_paths(got.paths);
          },
          skip);
      if (!skip.empty()) GTEST_SKIP() << skip;
      std::vector<std::string> got = test_support::split_paths(out);
      ASSERT_GE(got.size(), 2u);
      if (spare == 0) {
        EXPECT_EQ(got[0], "7004");
        EXPECT_NE(got[1].find("Too many open files"), std::string::npos) << got[1];
        EXPECT_NE(got[1].find(dir.path()), std::string::npos) << got[1];
        EXPECT_EQ(got.size(), 2u);
      } else {
        EXPECT_EQ(got[0], "0") << got[1];
        got.erase(got.begin(), got.begin() + 2);
        EXPECT_TRUE(got == whole) << got.size() << " of " << whole.size();
      }
    }
  }
}

}  // namespace
}  // namespace leap
