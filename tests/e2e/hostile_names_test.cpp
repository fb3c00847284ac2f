// Directory names that hold control characters (a line feed, a carriage
// return, a tab, an escape sequence, the C1 byte 9B and its UTF-8 form) as
// the real program meets them: the walk's progress line keeps to its row
// and is gone at the end, without a terminal only its last line is written,
// the error report and the hints show them as "?", and `--list` on a
// terminal shows them escaped. Nothing of such a name reaches the terminal
// as it stands.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/posix/listed_tree.h"
#include "support/posix/run_command.h"
#include "support/posix/temp_dir.h"
#include "support/pty_terminal.h"

namespace leap {
namespace {

// What a name may hold, and how the "?" rule and the escaped form show it.
struct hostile {
  std::string raw, replaced, escaped;
};
const hostile kHostile[] = {
    {"\n", "?", "\\n"},
    {"\r", "?", "\\r"},
    {"\t", "?", "\\t"},
    {"\x1b[2J", "?[2J", "\\e[2J"},
    {"\x9b"
     "2J",
     "?2J", "\\x9b2J"},
    {"\xc2\x9b"
     "2J",
     "?2J", "\\xc2\\x9b2J"},
};

// The name of the i-th directory of a walk: "hn", its number, a hostile
// part and "zz".
std::string name(std::size_t i, bool shown = false) {
  const hostile& h = kHostile[i % std::size(kHostile)];
  return "hn" + std::to_string(i) + (shown ? h.replaced : h.raw) + "zz";
}

// Whether `output` holds a byte of a name's control characters as it stands.
bool holds_raw_control(const std::string& output) {
  for (const hostile& h : kHostile) {
    if (output.find(h.raw + "zz") != std::string::npos) return true;
  }
  return output.find('\x9b') != std::string::npos;
}

std::size_t count(const std::string& text, char c) {
  return static_cast<std::size_t>(std::count(text.begin(), text.end(), c));
}

// A file system of its own, so that "/rr" walks only it: 3,000 directories
// with hostile names and one "target".
class HostileNamesInTheWalk : public testing::Test {
 protected:
  static constexpr std::size_t kNames = 3000;

  void SetUp() override {
    test_support::make_directories(top_ / "drive");
    mount_.emplace(top_ / "drive", "16m");
    if (!mount_->mounted()) GTEST_SKIP() << mount_->why_not();
    for (std::size_t i = 0; i < kNames; ++i) {
      const std::string dir = drive() + "/" + name(i);
      ASSERT_EQ(::mkdir(dir.c_str(), 0755), 0) << dir;
    }
    test_support::make_directories(drive() + "/target");
  }
  std::string drive() const { return top_ / "drive"; }
  std::vector<std::string> environment() const {
    return {"TERM=xterm-256color", "LANG=C.UTF-8", "HOME=" + top_.path(),
            "XDG_CACHE_HOME=" + top_ / "cache"};
  }

  test_support::temp_dir top_;
  std::optional<test_support::tmpfs_mount> mount_;
};

TEST_F(HostileNamesInTheWalk, OnATerminalTheProgressLineKeepsToItsRowAndLeavesNothing) {
  test_support::pty_options options;
  options.environment = environment();
  options.working_directory = drive();
  test_support::pty_terminal t(
      {"/bin/sh", "-c", "exec \"$0\" target /rr > " + top_ / "stdout", LEAP_BINARY}, options);
  ASSERT_EQ(t.wait_exit(), 0) << t.screen_text();
  EXPECT_EQ(test_support::read_file(top_ / "stdout"), drive() + "/target\n");
  EXPECT_NE(t.output().find("Searching.." + drive() + "/hn"), std::string::npos)
      << "shown while walking";
  EXPECT_FALSE(holds_raw_control(t.output()));
  // The banner's lines and the end's, not one a line feed of a name made.
  EXPECT_LT(count(t.output(), '\n'), 10u);
  EXPECT_FALSE(t.shows("Searching")) << t.screen_text();
  EXPECT_FALSE(t.shows("zz")) << t.screen_text();
  EXPECT_TRUE(t.shows("LEAP - Directory changer")) << t.screen_text();
}

TEST_F(HostileNamesInTheWalk, WithoutATerminalOnlyTheLastProgressLineIsWritten) {
  const test_support::command_result r =
      test_support::run_command({LEAP_BINARY, "target", "/rr"}, environment(), drive());
  ASSERT_EQ(r.status, 0) << r.err.substr(0, 400);
  EXPECT_EQ(r.out, drive() + "/target\n");
  const std::size_t first = r.err.find("Searching..");
  ASSERT_NE(first, std::string::npos) << r.err.substr(0, 400);
  EXPECT_EQ(first, r.err.rfind("Searching..")) << r.err.substr(0, 400);
  const std::string line = r.err.substr(first, r.err.find('\n', first) - first);
  EXPECT_LE(line.size(), 80u) << line;
  EXPECT_FALSE(holds_raw_control(r.err));
  EXPECT_EQ(count(r.err, '\r'), 0u);
  EXPECT_EQ(count(r.err, '\t'), 0u);
  EXPECT_EQ(count(r.err, '\x1b'), 0u);
}

// A listed directory that is gone: the report and the hint after it name
// it with "?" for each control character, in a pipe and on a terminal.
TEST(HostileNames, TheReportAndTheHintShowThemAsQuestionMarks) {
  std::vector<std::string> names;
  for (std::size_t i = 0; i < std::size(kHostile); ++i) names.push_back(name(i));
  const test_support::listed_tree tree(names);
  for (const std::string& n : names) ASSERT_EQ(::rmdir((tree / n).c_str()), 0) << n;
  for (std::size_t i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(i);
    const std::string shown = tree / name(i, true);
    const std::string text = "hn" + std::to_string(i);
    const auto r =
        test_support::run_command({LEAP_BINARY, text}, tree.environment(LEAP_BINARY), tree.top());
    EXPECT_EQ(r.status, 7003 % 256) << r.err;
    const std::size_t report = r.err.find("Error 7003: ");
    ASSERT_NE(report, std::string::npos) << r.err;
    EXPECT_NE(r.err.substr(report, r.err.find('\n', report) - report).find(shown),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("leap: " + shown + " is listed"), std::string::npos) << r.err;
    EXPECT_FALSE(holds_raw_control(r.err)) << r.err;

    test_support::pty_options options;
    options.environment = tree.environment(LEAP_BINARY);
    options.working_directory = tree.top();
    options.cols = 200;
    test_support::pty_terminal t({LEAP_BINARY, text}, options);
    EXPECT_EQ(t.wait_exit(), 7003 % 256) << t.screen_text();
    EXPECT_TRUE(t.shows(shown)) << t.screen_text();
    EXPECT_TRUE(t.shows("leap: " + shown + " is listed")) << t.screen_text();
    EXPECT_FALSE(holds_raw_control(t.output())) << t.screen_text();
  }
}

// The hint of a search that found nothing quotes the text typed: an escape
// sequence in it shows as "?".
TEST(HostileNames, TheNoMatchHintShowsTheTypedTextSafely) {
  const test_support::listed_tree tree({"alpha"});
  const auto r = test_support::run_command({LEAP_BINARY, "zq\x1b[2Jx\x9b"},
                                           tree.environment(LEAP_BINARY), tree.top());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(count(r.err, '\x1b'), 0u) << r.err;
  EXPECT_EQ(r.err.find('\x9b'), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("?[2J"), std::string::npos) << r.err;
}

// On a terminal `--list` shows each path with its control characters
// escaped; into a pipe it writes them byte for byte.
TEST(HostileNames, ListOnATerminalShowsThemEscaped) {
  std::vector<std::string> names;
  for (std::size_t i = 0; i < std::size(kHostile); ++i) names.push_back(name(i));
  const test_support::listed_tree tree(names);
  test_support::pty_options options;
  options.environment = tree.environment(LEAP_BINARY);
  options.working_directory = tree.top();
  options.cols = 200;
  test_support::pty_terminal t({LEAP_BINARY, "--list", "hn"}, options);
  ASSERT_EQ(t.wait_exit(), 0) << t.screen_text();
  EXPECT_FALSE(holds_raw_control(t.output())) << t.screen_text();
  for (std::size_t i = 0; i < names.size(); ++i) {
    const hostile& h = kHostile[i];
    EXPECT_TRUE(t.shows(tree / ("hn" + std::to_string(i) + h.escaped + "zz"))) << t.screen_text();
  }

  const auto r = test_support::run_command({LEAP_BINARY, "--list", "hn"},
                                           tree.environment(LEAP_BINARY), tree.top());
  ASSERT_EQ(r.status, 0) << r.err;
  for (const std::string& n : names) EXPECT_NE(r.out.find(tree / n + "\n"), std::string::npos);
}

}  // namespace
}  // namespace leap
