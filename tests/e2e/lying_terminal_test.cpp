// Terminals whose answers cannot be trusted: a cursor report outside the
// screen, a terminal that reports no size, and one that reports a size no
// screen has. The list window opens on each, and the run ends as usual.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "support/posix/listed_tree.h"
#include "support/pty_terminal.h"

namespace leap {
namespace {

constexpr const char* kTime = "/usr/bin/time";

TEST(LyingTerminal, TheListOpensWhateverTheTerminalAnswers) {
  if (::access(kTime, X_OK) != 0) GTEST_SKIP() << kTime << " (GNU time) is not installed";
  struct Case {
    const char* name;
    int rows, cols;                    // the emulator's screen
    int reported_rows, reported_cols;  // what the terminal says its size is
    const char* cursor_answer;
  };
  const Case cases[] = {
      // Resized as it answered: row 21, column 61 of a 20 x 60 screen.
      {"a cursor beyond the screen", 20, 60, -1, -1, "\x1b[21;61R"},
      // Taken as 24 x 80, with the cursor on row 30.
      {"no size, the cursor below row 24", 30, 80, 0, 0, "\x1b[30;1R"},
      // rows * cols overflows an int; a grid of every cell would take 70 GB.
      {"a size of 46341 x 46341", 24, 80, 46341, 46341, "\x1b[40000;1R"},
      {"a size of 65535 x 65535", 24, 80, 65535, 65535, "\x1b[65535;65535R"},
  };
  const test_support::listed_tree tree({"alpha", "beta"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test_support::pty_options options;
    options.rows = c.rows;
    options.cols = c.cols;
    options.reported_rows = c.reported_rows;
    options.reported_cols = c.reported_cols;
    options.query_answer = c.cursor_answer;
    options.environment = tree.environment(LEAP_BINARY);
    options.working_directory = tree.top();
    test_support::pty_terminal t(
        {"/bin/sh", "-c", "exec \"$0\" -f %M -o rss \"$1\" >stdout", kTime, LEAP_BINARY}, options);
    ASSERT_TRUE(t.wait_for_text("Select directory")) << t.screen_text();
    t.send("\x1b");
    EXPECT_EQ(t.wait_exit(), 0) << t.screen_text();
    EXPECT_EQ(test_support::read_file(tree / "stdout"), "");
    // The cells kept are bounded, whatever size the terminal reports.
    const long peak_kb = std::stol(test_support::read_file(tree / "rss"));
    EXPECT_LT(peak_kb, 100L * 1024) << "peak resident memory " << peak_kb << " kB";
  }
}

}  // namespace
}  // namespace leap
