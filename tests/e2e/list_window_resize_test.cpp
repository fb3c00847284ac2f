// The list window follows the terminal: resized while the list is open, it
// is laid out again for the new size with the same entry highlighted, the
// screen beneath drawn anew; Ctrl-L draws it all again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/posix/listed_tree.h"
#include "support/pty_terminal.h"

namespace leap {
namespace {

constexpr const char* kCorner = "┌";
constexpr const char* kBottomCorner = "└";

class ListWindowResize : public testing::Test {
 protected:
  ListWindowResize() : tree_(thirty_dirs()) {}

  static std::vector<std::string> thirty_dirs() {
    std::vector<std::string> dirs;
    for (int i = 10; i < 40; ++i) dirs.push_back("entry-" + std::to_string(i));
    return dirs;
  }

  // Runs `leap entry-` (30 matches) in a terminal of the given size, its
  // standard output to the file "stdout" as the shell function reads it.
  std::unique_ptr<test_support::pty_terminal> start(int rows, int cols) {
    test_support::pty_options options;
    options.rows = rows;
    options.cols = cols;
    options.environment = tree_.environment(LEAP_BINARY);
    options.working_directory = tree_.top();
    return std::make_unique<test_support::pty_terminal>(
        std::vector<std::string>{"/bin/sh", "-c", "exec \"$0\" entry- > stdout", LEAP_BINARY},
        options);
  }

  // Where the window's frame stands, found on the screen.
  struct frame {
    int top = -1, left = -1, bottom = -1, right = -1;
  };
  static frame find_frame(const test_support::pty_terminal& t) {
    frame f;
    for (int r = 0; r < t.rows() && f.top < 0; ++r) {
      for (int k = 0; k < t.cols(); ++k) {
        if (t.cell(r, k).text == kCorner) {
          f = {r, k, -1, -1};
          break;
        }
      }
    }
    if (f.top < 0) return f;
    for (int r = f.top + 1; r < t.rows(); ++r) {
      if (t.cell(r, f.left).text == kBottomCorner) f.bottom = r;
    }
    for (int k = f.left + 1; k < t.cols(); ++k) {
      if (t.cell(f.top, k).text == "┐") f.right = k;
    }
    return f;
  }
  // The highlighted entry's name ("entry-17"), or "" when none shows.
  static std::string highlighted(const test_support::pty_terminal& t) {
    const frame f = find_frame(t);
    if (f.bottom < 0) return "";
    for (int r = f.top + 1; r < f.bottom; ++r) {
      if (!t.cell(r, f.left + 1).reverse) continue;
      const std::string row = t.row_text(r);
      const auto at = row.find("entry-");
      return at == std::string::npos ? "?" : row.substr(at, 8);
    }
    return "";
  }
  // Waits until the window stands within a terminal of rows x cols (after
  // the program has drawn it again for that size).
  static bool wait_for_window_within(test_support::pty_terminal& t, int rows, int cols) {
    return t.wait_until([&] {
      const frame f = find_frame(t);
      return f.bottom >= 0 && f.right >= 0 && f.bottom < rows && f.right < cols &&
             t.cursor().visible && !highlighted(t).empty();
    });
  }

  test_support::listed_tree tree_;
};

TEST_F(ListWindowResize, ShrunkAndGrownItKeepsTheSameEntryHighlightedAndEnterTakesIt) {
  auto t = start(24, 80);
  ASSERT_TRUE(wait_for_window_within(*t, 24, 80)) << t->screen_text();
  EXPECT_EQ(find_frame(*t).bottom - find_frame(*t).top - 1, 18);  // the chooser's 18 rows
  for (int i = 0; i < 12; ++i) t->send("\x1b[B");                 // entry-22, on row 12 of 18
  ASSERT_TRUE(t->wait_until([&] { return highlighted(*t) == "entry-22"; })) << t->screen_text();

  t->resize(12, 24);
  ASSERT_TRUE(wait_for_window_within(*t, 12, 24)) << t->screen_text();
  const frame small = find_frame(*t);
  EXPECT_EQ(small.bottom - small.top - 1, 10);  // rows - 2 item rows
  EXPECT_EQ(small.left, 0);
  EXPECT_EQ(small.right, 23);
  EXPECT_EQ(highlighted(*t), "entry-22");
  EXPECT_NE(t->screen_text().find("…"), std::string::npos) << "long paths cut at their start";
  EXPECT_EQ(t->screen_text().find("Select directory or press ESC to cancel"), std::string::npos);

  t->resize(30, 100);
  ASSERT_TRUE(t->wait_until([&] { return find_frame(*t).bottom - find_frame(*t).top - 1 == 18; }))
      << t->screen_text();
  const frame grown = find_frame(*t);
  EXPECT_EQ(grown.top, 3);
  EXPECT_EQ(highlighted(*t), "entry-22");
  EXPECT_NE(t->screen_text().find("Select directory or press ESC to cancel"), std::string::npos);

  t->send("\r");
  EXPECT_EQ(t->wait_exit(), 0);
  EXPECT_EQ(test_support::read_file(tree_ / "stdout"), tree_ / "entry-22" + "\n");
}

TEST_F(ListWindowResize, ATerminalTooSmallShowsNothingUntilItGrowsAndTakesNoPick) {
  auto t = start(24, 80);
  ASSERT_TRUE(wait_for_window_within(*t, 24, 80)) << t->screen_text();
  t->send("\x1b[B\x1b[B");  // entry-12
  ASSERT_TRUE(t->wait_until([&] { return highlighted(*t) == "entry-12"; })) << t->screen_text();

  const std::size_t written = t->output().size();
  t->resize(2, 40);
  // Drawn again, blank, from a cleared screen.
  ASSERT_TRUE(t->wait_until([&] {
    return t->output().find("\x1b[2J", written) != std::string::npos && t->cursor().visible;
  }));
  EXPECT_EQ(t->screen_text(), "\n\n");
  t->send("\r\x1b[B");  // nothing to choose from while nothing shows
  // Time to read the keys before the next resize, which would be acted on first.
  t->wait_until([] { return false; }, test_support::pty_terminal::duration(200));
  t->resize(24, 80);
  ASSERT_TRUE(wait_for_window_within(*t, 24, 80)) << t->screen_text();
  EXPECT_FALSE(t->exited());
  EXPECT_EQ(highlighted(*t), "entry-12");
  t->send("\r");
  EXPECT_EQ(t->wait_exit(), 0);
  EXPECT_EQ(test_support::read_file(tree_ / "stdout"), tree_ / "entry-12" + "\n");
}

TEST_F(ListWindowResize, CtrlLDrawsTheWholeScreenAgain) {
  auto t = start(24, 80);
  ASSERT_TRUE(wait_for_window_within(*t, 24, 80)) << t->screen_text();
  t->send("\x1b[B");
  ASSERT_TRUE(t->wait_until([&] { return highlighted(*t) == "entry-11"; })) << t->screen_text();
  const std::string before = t->screen_text();
  const std::size_t written = t->output().size();

  t->send("\x0c");
  // Drawn again from a cleared screen, the same as before.
  ASSERT_TRUE(t->wait_until([&] {
    return t->output().find("\x1b[2J", written) != std::string::npos && t->cursor().visible &&
           t->screen_text() == before;
  })) << t->screen_text();
  t->send("\r");
  EXPECT_EQ(t->wait_exit(), 0);
  EXPECT_EQ(test_support::read_file(tree_ / "stdout"), tree_ / "entry-11" + "\n");
}

}  // namespace
}  // namespace leap
