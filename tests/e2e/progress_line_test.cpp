// The walk's progress line as the user meets it: on a terminal the last one
// shows and is gone when the run ends; without a terminal only the last one
// is written, as one line cut to 80 columns.
#include <gtest/gtest.h>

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
class ProgressLine : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::make_directories(top_ / "drive");
    mount_.emplace(top_ / "drive", "1m");
    if (!mount_->mounted()) GTEST_SKIP() << mount_->why_not();
    testing::make_directories(deepest());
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

  testing::temp_dir top_;
  std::optional<testing::tmpfs_mount> mount_;
};

TEST_F(ProgressLine, OnATerminalItIsGoneFromTheScreenWhenTheRunEnds) {
  testing::pty_options options;
  options.environment = environment();
  options.working_directory = drive();
  testing::pty_terminal t(
      {"/bin/sh", "-c", "exec \"$0\" target /rr > " + top_ / "stdout", LEAP_BINARY}, options);
  EXPECT_EQ(t.wait_exit(), 0);
  EXPECT_NE(t.output().find("Searching.."), std::string::npos) << "shown while walking";
  EXPECT_FALSE(t.shows("Searching")) << t.screen_text();
  EXPECT_TRUE(t.shows(kBanner)) << t.screen_text();
  EXPECT_EQ(testing::read_file(top_ / "stdout"), deepest() + "\n");
}

// `leap --update` from a terminal shows the walk the same way, and nothing else.
TEST_F(ProgressLine, UpdateOnATerminalShowsItWhileWalkingAndLeavesNoBanner) {
  testing::pty_options options;
  options.environment = environment();
  options.working_directory = drive();
  testing::pty_terminal t({LEAP_BINARY, "--update"}, options);
  EXPECT_EQ(t.wait_exit(), 0);
  EXPECT_NE(t.output().find("Searching.."), std::string::npos) << "shown while walking";
  EXPECT_FALSE(t.shows("Searching")) << t.screen_text();
  EXPECT_EQ(t.output().find(kBanner), std::string::npos) << t.screen_text();
}

TEST_F(ProgressLine, WithoutATerminalOnlyTheLastIsWrittenAsOneLineOf80Columns) {
  const testing::command_result r =
      testing::run_command({LEAP_BINARY, "target", "/rr"}, environment(), drive());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, deepest() + "\n");
  const std::string last = ("Searching.." + deepest()).substr(0, 80);
  EXPECT_EQ(r.err.find("Searching.."), r.err.rfind("Searching..")) << r.err;
  EXPECT_EQ(r.err.substr(0, last.size() + 1), last + "\n") << r.err;
  EXPECT_NE(r.err.find(kBanner), std::string::npos) << r.err;
}

}  // namespace
}  // namespace leap
