// The walk on Linux's file systems of the kernel's objects (/proc, where an
// ended process's directories cannot be listed) and past a mount whose
// server never answers, where the reading gives no entry types.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "posix/walk/directory_entries.h"
#include "posix/walk/posix_directory_reader.h"
#include "support/posix/failing_reader.h"
#include "support/posix/temp_dir.h"
#include "support/walk/walk_helpers.h"

namespace leap {
namespace {

using test_support::make_directories;
using test_support::temp_dir;

walk_options with_workers(int workers) {
  walk_options options;
  options.workers = workers;
  return options;
}

bool holds(const std::vector<std::string>& paths, const std::string& path) {
  return std::find(paths.begin(), paths.end(), path) != paths.end();
}

// A child that has ended and is not reaped until this is destroyed: a
// zombie, whose /proc directory still shows its net and task directories.
class zombie {
 public:
  zombie() : pid_(::fork()) {
    if (pid_ == 0) ::_exit(0);
    // Ended once its state in /proc says so.
    for (int tries = 0; pid_ > 0 && tries < 1000 && !ended(); ++tries) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  ~zombie() {
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
  }
  zombie(const zombie&) = delete;
  zombie& operator=(const zombie&) = delete;

  std::string directory() const { return "/proc/" + std::to_string(pid_); }
  bool ended() const {
    std::ifstream stat(directory() + "/stat");
    std::string pid, name, state;
    return stat >> pid >> name >> state && state == "Z";
  }

 private:
  pid_t pid_;
};

TEST(WalkOnKernelObjects, StoresTheDirectoriesOfAnEndedProcessWithoutWalkingThem) {
  const zombie ended;
  ASSERT_TRUE(ended.ended());
  const std::string task = ended.directory() + "/task/" + ended.directory().substr(6);
  for (const int workers : {0, 4}) {
    SCOPED_TRACE(testing::PrintToString(workers) + " workers");
    const test_support::walk_result got =
        test_support::walk_tree(ended.directory(), with_workers(workers));
    EXPECT_EQ(got.error, 0) << got.message;
    EXPECT_TRUE(holds(got.paths, ended.directory() + "/net"));
    EXPECT_TRUE(holds(got.paths, task + "/net"));
  }
  // And the whole of /proc, the ended process among the others.
  const test_support::walk_result all = test_support::walk_tree("/proc", with_workers(4));
  EXPECT_EQ(all.error, 0) << all.message;
  EXPECT_TRUE(holds(all.paths, ended.directory() + "/net"));
}

using test_support::failing_reader;

// The errors an ended process gives on /proc are failures anywhere else.
TEST(WalkOnKernelObjects, TheSameErrorsElsewhereEndTheWalk) {
  temp_dir dir;
  for (const char* d : {"a/x", "b/y", "c/z"}) make_directories(dir / d);
  for (const int error : {EINVAL, ESRCH}) {
    SCOPED_TRACE(std::strerror(error));
    const test_support::walk_result got = test_support::walk_tree(
        dir.path(), with_workers(2), std::make_unique<failing_reader>(dir.path(), "/b", error));
    EXPECT_NE(got.error, 0);
    EXPECT_NE(got.message.find(dir / "b"), std::string::npos) << got.message;
  }
}

// The POSIX reader as it reads a file system that gives no entry types
// (FUSE, some network file systems): every entry's type is unknown.
class untyped_reader final : public posix::posix_directory_reader {
 public:
  using posix_directory_reader::posix_directory_reader;

 private:
  class untyped final : public posix::entry_sink {
   public:
    explicit untyped(posix::entry_sink& sink) : sink_(sink) {}
    void entry(std::string_view name, posix::entry_kind) override {
      sink_.entry(name, posix::entry_kind::unknown);
    }

   private:
    posix::entry_sink& sink_;
  };

  int read_entries(int fd, std::vector<char>& buffer, posix::entry_sink& sink) override {
    untyped all_unknown(sink);
    return posix::read_directory_entries(fd, buffer, all_unknown);
  }
};

// A FUSE file system whose server never answers: every request to it
// (a stat of its root) waits, as on a hung network mount, until the
// connection is aborted, when it fails.
class unanswered_mount {
 public:
  explicit unanswered_mount(const std::string& point) : point_(point) {
    why_not_ = test_support::private_mount_namespace();
    if (!why_not_.empty()) return;
    device_ = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
    if (device_ < 0) {
      why_not_ = std::string("no /dev/fuse: ") + std::strerror(errno);
      return;
    }
    const std::string options =
        "fd=" + std::to_string(device_) + ",rootmode=40000,user_id=0,group_id=0";
    if (::mount("unanswered", point.c_str(), "fuse", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
      why_not_ = std::string("mount of a FUSE file system failed: ") + std::strerror(errno);
      return;
    }
    mounted_ = true;
  }
  ~unanswered_mount() {
    hang_up();
    if (mounted_) ::umount2(point_.c_str(), MNT_DETACH);
  }
  unanswered_mount(const unanswered_mount&) = delete;
  unanswered_mount& operator=(const unanswered_mount&) = delete;

  bool mounted() const { return mounted_; }
  const std::string& why_not() const { return why_not_; }
  // Ends every request that waits, and every later one, with a failure. A
  // forced unmount aborts the connection: closing the device alone may not,
  // since a reading thread's own descriptor table may hold it too.
  void hang_up() {
    if (mounted_ && !hung_up_) ::umount2(point_.c_str(), MNT_FORCE);
    hung_up_ = true;
    if (device_ >= 0) ::close(device_);
    device_ = -1;
  }

 private:
  std::string point_;
  int device_ = -1;
  bool mounted_ = false;
  bool hung_up_ = false;
  std::string why_not_;
};

// A mount known from the mount table is stored without its root being
// looked at: the walk does not wait on the hung mount, and stores it.
TEST(WalkPastAHungMount, StoresItWithoutLookingAtItsRoot) {
  temp_dir dir;
  for (const char* d : {"a/x", "a/hung", "z"}) make_directories(dir / d);
  unanswered_mount hung(dir / "a/hung");
  if (!hung.mounted()) GTEST_SKIP() << hung.why_not();
  // Should the walk look at it after all, it fails there after a while
  // rather than hanging the test.
  std::atomic<bool> done{false};
  std::thread watchdog([&] {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    hung.hang_up();
  });
  const auto started = std::chrono::steady_clock::now();
  const test_support::walk_result got = test_support::walk_tree(
      dir.path(), with_workers(2), std::make_unique<untyped_reader>(dir.path()));
  const auto took = std::chrono::steady_clock::now() - started;
  done = true;
  watchdog.join();
  EXPECT_EQ(got.error, 0) << got.message;
  EXPECT_TRUE(holds(got.paths, dir / "a/hung"));
  EXPECT_TRUE(holds(got.paths, dir / "a/x"));
  EXPECT_LT(took, std::chrono::seconds(5));
}

}  // namespace
}  // namespace leap
