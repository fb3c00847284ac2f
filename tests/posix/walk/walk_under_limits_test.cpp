// The real program walking a drive of its own (a tmpfs) under the limits an
// unlucky environment sets: little address space, few descriptors. Whatever
// runs out, the run ends with its error report and status, never a signal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <thread>
#include <vector>

#include "support/posix/run_command.h"
#include "support/posix/temp_dir.h"

namespace leap {
namespace {

using test_support::run_command;
using test_support::temp_dir;

// A tmpfs drive below a temporary directory, with a scratch cache beside it.
class limited_drive {
 public:
  limited_drive() : mount_(made(dir_ / "drive"), "256m") {}

  bool mounted() const { return mount_.mounted(); }
  const std::string& why_not() const { return mount_.why_not(); }
  std::string root() const { return dir_ / "drive"; }
  std::string cache() const { return dir_ / "cache"; }

  // `branches` directories of `subdirectories` each, names `name_bytes` long.
  void make_branches(int branches, int subdirectories, std::size_t name_bytes) const {
    const int root_fd = ::open(root().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(root_fd, 0);
    for (int b = 0; b < branches; ++b) {
      const std::string branch = "b" + std::to_string(b) + std::string(name_bytes, 'x');
      ASSERT_EQ(::mkdirat(root_fd, branch.c_str(), 0755), 0);
      const int fd = ::openat(root_fd, branch.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      ASSERT_GE(fd, 0);
      for (int s = 0; s < subdirectories; ++s) {
        const std::string sub = "s" + std::to_string(s) + std::string(name_bytes, 'y');
        ASSERT_EQ(::mkdirat(fd, sub.c_str(), 0755), 0);
      }
      ::close(fd);
    }
    ::close(root_fd);
  }

  // "leap /rr" inside the drive, with a text that matches nothing (or the
  // run `args`), under the limits `prlimit_options` (as prlimit takes them).
  // Runs given a cache of their own (`cache_name`) can run at once.
  test_support::command_result rescan(const std::vector<std::string>& prlimit_options,
                                      const std::vector<std::string>& args = {"/rr",
                                                                              "no such text "
                                                                              "anywhere"},
                                      const std::string& cache_name = "cache") const {
    std::vector<std::string> command{"/usr/bin/prlimit"};
    if (prlimit_options.empty()) command.clear();
    command.insert(command.end(), prlimit_options.begin(), prlimit_options.end());
    command.push_back(LEAP_BINARY);
    command.insert(command.end(), args.begin(), args.end());
    return run_command(command, {"XDG_CACHE_HOME=" + (dir_ / cache_name)}, root());
  }

 private:
  static std::string made(const std::string& path) {
    test_support::make_directories(path);
    return path;
  }

  temp_dir dir_;
  test_support::tmpfs_mount mount_;
};

// The walk's reading threads allocate most of its memory. Out of memory in
// any of them, or in the walker, the run reports 1002 (status 234). The
// limits are swept, as how much the run needs before the walk depends on
// the build (and on the threads that read and save the list); thread stacks
// are kept small so that every worker starts.
TEST(WalkUnderLimits, OutOfMemoryAnywhereInTheWalkIsErrorTwelveHundredTwo) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the address sanitizer reserves terabytes of address space: no RLIMIT_AS fits";
#endif
  if (::access("/usr/bin/prlimit", X_OK) != 0) GTEST_SKIP() << "no /usr/bin/prlimit";
  limited_drive drive;
  if (!drive.mounted()) GTEST_SKIP() << drive.why_not();
  drive.make_branches(100, 400, 200);  // 40,100 paths of about 420 bytes: 17 MB

  // The runs of the sweep are independent: a few at a time, each with a
  // cache of its own.
  std::vector<int> sweep;
  for (int megabytes = 8; megabytes <= 160; megabytes += 4) sweep.push_back(megabytes);
  std::vector<test_support::command_result> results(sweep.size());
  constexpr std::size_t at_once = 4;
  std::vector<std::thread> strands;
  for (std::size_t strand = 0; strand < at_once; ++strand) {
    strands.emplace_back([&, strand] {
      for (std::size_t i = strand; i < sweep.size(); i += at_once) {
        results[i] =
            drive.rescan({"--as=" + std::to_string(sweep[i] * 1000 * 1000), "--stack=262144"},
                         {"/rr", "no such text anywhere"}, "cache-" + std::to_string(strand));
      }
    });
  }
  for (std::thread& strand : strands) strand.join();

  int out_of_memory = 0;
  int completed = 0;
  for (std::size_t i = 0; i < sweep.size(); ++i) {
    SCOPED_TRACE(std::to_string(sweep[i]) + " MB of address space");
    const test_support::command_result& r = results[i];
    if (r.status == 0) {
      ++completed;
      continue;
    }
    ASSERT_EQ(r.status, 234) << r.err.substr(r.err.size() > 400 ? r.err.size() - 400 : 0);
    EXPECT_NE(r.err.find("1002"), std::string::npos);
    ++out_of_memory;
  }
  EXPECT_GT(out_of_memory, 0);
  EXPECT_GT(completed, 0);
}

// A flat directory of 3,000 subdirectories beside a comb forty levels deep
// (three leaves on every level, so that each level's descriptor would stay
// open): with only a few descriptors the run walks and saves all of it on
// fewer threads, down to one descriptor beyond the standard three. (With
// none the program cannot even be loaded; the walk's own tests hold that
// case, 7004.)
TEST(WalkUnderLimits, FewDescriptorsMakeTheWalkSlowerButComplete) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizers' own checks need free descriptors at every virtual call";
#endif
  if (::access("/usr/bin/prlimit", X_OK) != 0) GTEST_SKIP() << "no /usr/bin/prlimit";
  limited_drive drive;
  if (!drive.mounted()) GTEST_SKIP() << drive.why_not();
  drive.make_branches(1, 3000, 0);
  std::string spine = drive.root();
  for (int level = 0; level < 40; ++level) {
    for (const char* leaf : {"/l1", "/l2", "/l3"}) test_support::make_directories(spine + leaf);
    spine += "/down";
    test_support::make_directories(spine);
  }
  const std::size_t directories = 1 + 3001 + 40 * 4;  // with the root's own line

  for (const int descriptors : {4, 5, 6, 10, 12, 20}) {
    SCOPED_TRACE(std::to_string(descriptors) + " descriptors");
    const test_support::command_result r =
        drive.rescan({"--nofile=" + std::to_string(descriptors)});
    ASSERT_EQ(r.status, 0) << r.err.substr(r.err.size() > 400 ? r.err.size() - 400 : 0);
    const std::vector<std::string> lists = test_support::list_names(drive.cache() + "/leap");
    ASSERT_EQ(lists.size(), 1u);
    const std::string saved = test_support::read_file(drive.cache() + "/leap/" + lists[0]);
    EXPECT_EQ(static_cast<std::size_t>(std::count(saved.begin(), saved.end(), '\n')), directories);
  }
}

// The system's path limit: a chain deeper than it is walked down to the
// limit, the list holds what fits, and one short line on standard error says
// how many directories were left out and names the first.
TEST(WalkUnderLimits, AChainBeyondThePathLimitIsCutThereWithOneLineSayingSo) {
  limited_drive drive;
  if (!drive.mounted()) GTEST_SKIP() << drive.why_not();
  int fd = ::open(drive.root().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  for (int level = 0; level < 3000 && fd >= 0; ++level) {
    ASSERT_EQ(::mkdirat(fd, "d", 0755), 0);
    const int below = ::openat(fd, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::close(fd);
    fd = below;
  }
  ASSERT_GE(fd, 0);
  ::close(fd);
  const std::size_t fitting = (4095 - drive.root().size()) / 2;
  std::string first = drive.root();
  for (std::size_t level = 0; level <= fitting; ++level) first += "/d";

  // The run that searches and the one for scripts that only walks and saves.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"/rr", "no such text anywhere"}, {"--update"}}) {
    SCOPED_TRACE(args[0]);
    const test_support::command_result r = drive.rescan({}, args);
    ASSERT_EQ(r.status, 0) << r.err.substr(0, 400);
    // One short line: the count, and the path by its start and its end.
    const std::size_t line = r.err.find("leap: left out 1 directory");
    ASSERT_NE(line, std::string::npos) << r.err.substr(0, 400);
    const std::string said = r.err.substr(line, r.err.find('\n', line) - line);
    EXPECT_LE(said.size(), 120u) << said;
    EXPECT_TRUE(
        said.ends_with(": " + first.substr(0, 30) + "..." + first.substr(first.size() - 30)))
        << said;
    const std::vector<std::string> lists = test_support::list_names(drive.cache() + "/leap");
    ASSERT_EQ(lists.size(), 1u);
    const std::string saved = test_support::read_file(drive.cache() + "/leap/" + lists[0]);
    EXPECT_EQ(static_cast<std::size_t>(std::count(saved.begin(), saved.end(), '\n')), 1 + fitting);
  }
}

}  // namespace
}  // namespace leap
