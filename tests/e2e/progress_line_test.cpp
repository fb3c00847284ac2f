// The walk's progress line as the user meets it: on a terminal the last one
// shows and is gone when the run ends, however it ends; without a terminal
// only the last one is written, as one line cut to 80 columns.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/posix/run_command.h"
#include "support/posix/temp_dir.h"
#include "support/pty_terminal.h"

namespace leap {
namespace {

constexpr const char* kBanner = "LEAP - Directory changer v1.0";

// A small file system of its own, so that "/RR" walks only it: a chain of
// directories, the last two with paths wider than 80 columns.
class ProgressLine : public testing::Test {
 protected:
  void SetUp() override {
    test_support::make_directories(top_ / "drive");
    mount_.emplace(top_ / "drive", "1m");
    if (!mount_->mounted()) GTEST_SKIP() << mount_->why_not();
    test_support::make_directories(deepest());
  }
  std::string drive() const { return top_ / "drive"; }
  // The last directory the walk meets, the end of the only chain.
  std::string deepest() const {
    return drive() + "/gamma/" + std::string(60, 'x') + "/target-" + std::string(40, 'y');
  }
  std::vector<std::string> environment() const {
    return {"TERM=xterm-256color", "LANG=C.UTF-8", "HOME=" + top_.path(),
            "XDG_CACHE_HOME=" + top_ / "cache"};
  }

  // The names in the list files' folder: none while no list was written.
  std::vector<std::string> list_files() const {
    const std::string folder = top_ / "cache/leap";
    return std::filesystem::exists(folder) ? test_support::list_names(folder)
                                           : std::vector<std::string>{};
  }

  test_support::temp_dir top_;
  std::optional<test_support::tmpfs_mount> mount_;
};

// `side` x `side` directories below `root`.
void make_wide_tree(const std::string& root, int side) {
  for (int i = 0; i < side; ++i) {
    const std::string branch = root + "/b" + std::to_string(i);
    ASSERT_EQ(mkdir(branch.c_str(), 0755), 0) << branch;
    for (int j = 0; j < side; ++j) {
      const std::string leaf = branch + "/l" + std::to_string(j);
      ASSERT_EQ(mkdir(leaf.c_str(), 0755), 0) << leaf;
    }
  }
}

TEST_F(ProgressLine, OnATerminalItIsGoneFromTheScreenWhenTheRunEnds) {
  test_support::pty_options options;
  options.environment = environment();
  options.working_directory = drive();
  test_support::pty_terminal t(
      {"/bin/sh", "-c", "exec \"$0\" target /rr > " + top_ / "stdout", LEAP_BINARY}, options);
  EXPECT_EQ(t.wait_exit(), 0);
  EXPECT_NE(t.output().find("Searching.."), std::string::npos) << "shown while walking";
  EXPECT_FALSE(t.shows("Searching")) << t.screen_text();
  EXPECT_TRUE(t.shows(kBanner)) << t.screen_text();
  EXPECT_EQ(test_support::read_file(top_ / "stdout"), deepest() + "\n");
}

// A walk of 62,500 directories lasts long enough (a tenth of a second or
// more) for the run to be ended while it is under way, once the first
// progress line shows. Every ending signal gives the terminal back with the
// progress line cleared, on a terminal that knows escape sequences and on
// one that knows none (blanks); the list file is not written.
TEST_F(ProgressLine, ASignalThatEndsTheWalkClearsItToo) {
  make_wide_tree(drive(), 250);
  if (HasFatalFailure()) return;
  struct ending {
    const char* name;
    const char* term;
    const char* keys;  // typed at the terminal, or else:
    int signal_number;
  };
  const ending endings[] = {
      {"Ctrl-C", "xterm-256color", "\x03", SIGINT},
      {"Ctrl-C on a dumb terminal", "dumb", "\x03", SIGINT},
      {"Ctrl-\\", "xterm-256color", "\x1c", SIGQUIT},
      {"SIGTERM", "xterm-256color", nullptr, SIGTERM},
      {"SIGHUP", "xterm-256color", nullptr, SIGHUP},
  };
  for (const ending& e : endings) {
    SCOPED_TRACE(e.name);
    test_support::pty_options options;
    options.environment = environment();
    options.environment.push_back(std::string("TERM=") + e.term);
    options.working_directory = drive();
    test_support::pty_terminal t({LEAP_BINARY, "/rr"}, options);
    const termios found = t.initial_modes();
    ASSERT_TRUE(t.wait_for_text("Searching..")) << t.screen_text();
    if (e.keys != nullptr) {
      t.send(e.keys);
    } else {
      t.signal(e.signal_number);
    }
    ASSERT_EQ(t.wait_exit(), 128 + e.signal_number) << t.screen_text();
    EXPECT_EQ(list_files(), std::vector<std::string>{}) << "the walk ended before the signal";
    // Not even its tail: a typed Ctrl-C is echoed as "^C" over its first letters.
    EXPECT_FALSE(t.shows("arching..")) << t.screen_text();
    EXPECT_TRUE(test_support::same_modes(t.modes(), found));
  }
}

// A save that fails after the walk (its disk full) ends with the error
// report where the progress line stood.
TEST_F(ProgressLine, AnErrorReportAfterTheWalkTakesItsPlace) {
  test_support::make_directories(top_ / "cache");
  test_support::tmpfs_mount cache(top_ / "cache", "64k");
  ASSERT_TRUE(cache.mounted()) << cache.why_not();
  test_support::make_directories(top_ / "cache/leap");
  test_support::write_file(top_ / "cache/filler", std::string(64 * 1024, 'f'));
  test_support::pty_options options;
  options.environment = environment();
  options.working_directory = drive();
  test_support::pty_terminal t(
      {"/bin/sh", "-c", "exec \"$0\" target /rr > " + top_ / "stdout", LEAP_BINARY}, options);
  EXPECT_EQ(t.wait_exit(), 1112 % 256) << t.screen_text();  // the disk is full
  EXPECT_NE(t.output().find("Searching.."), std::string::npos) << "shown while walking";
  EXPECT_FALSE(t.shows("Searching")) << t.screen_text();
  EXPECT_TRUE(t.row_text(0).starts_with("LEAP: run-time error 1112")) << t.screen_text();
}

// `leap --update` from a terminal shows the walk the same way, and nothing else.
TEST_F(ProgressLine, UpdateOnATerminalShowsItWhileWalkingAndLeavesNoBanner) {
  test_support::pty_options options;
  options.environment = environment();
  options.working_directory = drive();
  test_support::pty_terminal t({LEAP_BINARY, "--update"}, options);
  EXPECT_EQ(t.wait_exit(), 0);
  EXPECT_NE(t.output().find("Searching.."), std::string::npos) << "shown while walking";
  EXPECT_FALSE(t.shows("Searching")) << t.screen_text();
  EXPECT_EQ(t.output().find(kBanner), std::string::npos) << t.screen_text();
}

// A hint written after the walk (here the path limit's) takes the row the
// progress line stood on, alone: on a terminal wider than the hint, the
// tail of a wide progress line must not stay beside it. Every progress line
// of this walk is wider than the hint, whichever of them was shown last.
TEST_F(ProgressLine, AHintAfterTheWalkStandsAloneOnTheRowTheLineStoodOn) {
  const std::string deep = top_ / "deep";
  test_support::make_directories(deep);
  test_support::tmpfs_mount deep_fs(deep, "1m");
  ASSERT_TRUE(deep_fs.mounted()) << deep_fs.why_not();
  std::string path = deep + "/" + std::string(200, 'x');
  test_support::make_directories(path);
  std::string first_left_out;
  int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  while (fd >= 0 && first_left_out.empty()) {
    ASSERT_EQ(::mkdirat(fd, "d", 0755), 0);
    const int below = ::openat(fd, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ::close(fd);
    fd = below;
    path += "/d";
    if (path.size() > 4095) first_left_out = path;
  }
  ASSERT_GE(fd, 0);
  ::close(fd);
  const std::string hint =
      "leap: left out 1 directory, its path over 4095 bytes: " + first_left_out.substr(0, 30) +
      "..." + first_left_out.substr(first_left_out.size() - 30);

  test_support::pty_options options;
  options.environment = environment();
  options.working_directory = deep;
  options.cols = 200;
  test_support::pty_terminal t({LEAP_BINARY, "--update"}, options);
  EXPECT_EQ(t.wait_exit(), 0) << t.screen_text();
  EXPECT_NE(t.output().find("Searching.."), std::string::npos) << "shown while walking";
  int row = 0;
  while (row < t.rows() && !t.row_text(row).starts_with("leap: left out")) ++row;
  ASSERT_LT(row, t.rows()) << t.screen_text();
  EXPECT_EQ(t.row_text(row), hint) << t.screen_text();
  EXPECT_FALSE(t.shows("Searching")) << t.screen_text();
}

TEST_F(ProgressLine, WithoutATerminalOnlyTheLastIsWrittenAsOneLineOf80Columns) {
  const test_support::command_result r =
      test_support::run_command({LEAP_BINARY, "target", "/rr"}, environment(), drive());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, deepest() + "\n");
  const std::string last = ("Searching.." + deepest()).substr(0, 80);
  EXPECT_EQ(r.err.find("Searching.."), r.err.rfind("Searching..")) << r.err;
  EXPECT_EQ(r.err.substr(0, last.size() + 1), last + "\n") << r.err;
  EXPECT_NE(r.err.find(kBanner), std::string::npos) << r.err;
}

}  // namespace
}  // namespace leap
