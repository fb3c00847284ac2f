// The real program in a pseudo-terminal on a real tree, its screen read back
// through a terminal emulator: the list window, the keys, the banner, and
// the chosen path on standard output.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/posix/listed_tree.h"
#include "support/pty_terminal.h"

namespace leap {
namespace {

constexpr const char* kTitle = "Select directory or press ESC to cancel";
constexpr const char* kBanner = "LEAP - Directory changer v1.0";

// Each test gets a fresh tree with three directories that match "common" and one that matches
// "unique", so the search text decides whether the list opens. What the program gives is read in
// two places: the screen and the raw output come from the pseudo-terminal, the chosen path from
// the file that printed() reads.
class LeapInTerminal : public testing::Test {
 protected:
  LeapInTerminal()
      : tree_({"alpha", "alpha/common-one", "beta", "beta/common-two", "gamma",
               "gamma/common-xyzzy", "unique-target"}) {}

  // Runs leap with `args` in the tree's top directory, its standard output
  // going to the file "stdout" there, as the shell function would read it.
  std::unique_ptr<test_support::pty_terminal> start(const std::string& args,
                                                    bool stdout_to_file = true, int rows = 24,
                                                    int cols = 80) {
    test_support::pty_options options;
    options.rows = rows;
    options.cols = cols;
    options.environment = tree_.environment(LEAP_BINARY);
    options.working_directory = tree_.top();
    const std::string redirect = stdout_to_file ? " > stdout" : "";
    // exec replaces the shell, so wait_exit sees the program's status, and "$0" is LEAP_BINARY,
    // the word after the script. args is pasted in as shell text, so a test can add a redirection
    // of its own, such as "common 2>stderr".
    return std::make_unique<test_support::pty_terminal>(
        std::vector<std::string>{"/bin/sh", "-c", std::string("exec \"$0\" ") + args + redirect,
                                 LEAP_BINARY},
        options);
  }
  // Complete only after wait_exit, as the program may still be writing before that.
  std::string printed() const { return test_support::read_file(tree_ / "stdout"); }

  test_support::listed_tree tree_;
};

TEST_F(LeapInTerminal, SeveralMatchesOpenTheFramedListAndDownEnterChoosesTheSecond) {
  auto t = start("common");
  ASSERT_TRUE(t->wait_for_text(kTitle)) << t->screen_text();
  EXPECT_TRUE(t->alternate_screen());
  // The frame's corner at row 3, column 3, the title in the top border and
  // the three matches inside, the first highlighted in reverse video.
  EXPECT_EQ(t->cell(3, 3).text, "┌");
  EXPECT_NE(t->row_text(3).find(kTitle), std::string::npos);
  EXPECT_EQ(t->cell(4, 3).text, "│");
  // find counts bytes, not cells: three blanks and the 3 bytes of the border in UTF-8 put the path
  // at byte 6, though it starts in column 4.
  EXPECT_EQ(t->row_text(4).find(tree_ / "alpha/common-one"), 3 + std::string("│").size());
  EXPECT_TRUE(t->cell(4, 4).reverse);
  EXPECT_FALSE(t->cell(5, 4).reverse);
  EXPECT_NE(t->row_text(6).find(tree_ / "gamma/common-xyzzy"), std::string::npos);
  EXPECT_EQ(t->cell(7, 3).text, "└");

  t->send("\x1b[B");
  // The key is handled in the program's own time, so the highlight is waited for before row 4 is
  // checked.
  ASSERT_TRUE(t->wait_until([&] { return t->cell(5, 4).reverse; })) << t->screen_text();
  EXPECT_FALSE(t->cell(4, 4).reverse);
  t->send("\r");

  EXPECT_EQ(t->wait_exit(), 0);
  EXPECT_FALSE(t->alternate_screen());
  EXPECT_TRUE(t->shows(kBanner)) << t->screen_text();
  EXPECT_EQ(printed(), tree_ / "beta/common-two" + "\n");
}

TEST_F(LeapInTerminal, TypedLetterPicksTheFirstEntryHoldingIt) {
  // A letter only the third match holds (the temporary directory's random
  // name might hold some).
  std::string letter;
  // The top directory's path is part of all three matches, so a letter in it would pick the first
  // entry. The comparison is in upper case; adding 32 turns 'X' (88) into 'x' (120). If several
  // letters are free the last one is used, and if none is, the test fails before the program
  // starts.
  for (const char c : std::string("XYZ")) {
    std::string upper = tree_.top();
    for (char& u : upper) u = static_cast<char>(std::toupper(static_cast<unsigned char>(u)));
    if (upper.find(c) == std::string::npos) letter = std::string(1, static_cast<char>(c + 32));
  }
  ASSERT_FALSE(letter.empty());
  auto t = start("common");
  ASSERT_TRUE(t->wait_for_text(kTitle)) << t->screen_text();
  // No Enter is sent: the letter alone must choose the entry and end the program.
  t->send(letter);
  EXPECT_EQ(t->wait_exit(), 0);
  EXPECT_EQ(printed(), tree_ / "gamma/common-xyzzy" + "\n");
}

TEST_F(LeapInTerminal, EscChangesNothingAndTheBannerFollows) {
  auto t = start("common");
  ASSERT_TRUE(t->wait_for_text(kTitle)) << t->screen_text();
  // The same byte starts the Down key's sequence, so the program has to tell a lone Esc from it.
  t->send("\x1b");
  EXPECT_EQ(t->wait_exit(), 0);
  EXPECT_FALSE(t->alternate_screen());
  EXPECT_TRUE(t->shows(kBanner)) << t->screen_text();
  EXPECT_EQ(printed(), "");
}

TEST_F(LeapInTerminal, OneMatchChangesWithoutAList) {
  auto t = start("unique");
  EXPECT_EQ(t->wait_exit(), 0);
  // The raw output also holds what was drawn and then erased, so a list that opened briefly would
  // be found here.
  EXPECT_EQ(t->output().find(kTitle), std::string::npos);
  EXPECT_TRUE(t->shows(kBanner)) << t->screen_text();
  EXPECT_EQ(printed(), tree_ / "unique-target" + "\n");
}

// Wide enough that no hint wraps.
constexpr int kWide = 240;

TEST_F(LeapInTerminal, NoMatchWritesTheBannerThenSaysTheListMayBeOld) {
  auto t = start("nowhere-at-all", true, 24, kWide);
  EXPECT_EQ(t->wait_exit(), 0);
  const std::string screen = t->screen_text();
  const auto banner = screen.find(kBanner);
  const auto hint = screen.find("contains \"nowhere-at-all\" (list made just now); leap /rr walks");
  ASSERT_NE(banner, std::string::npos) << screen;
  ASSERT_NE(hint, std::string::npos) << screen;
  EXPECT_LT(banner, hint) << screen;
  EXPECT_EQ(printed(), "");
}

TEST_F(LeapInTerminal, WithoutTheFunctionItSaysItIsNotLoadedAndWhatToCheck) {
  auto t = start("unique", /*stdout_to_file=*/false);
  EXPECT_EQ(t->wait_exit(), 0);
  EXPECT_TRUE(t->shows(tree_ / "unique-target")) << t->screen_text();
  EXPECT_TRUE(t->shows("function is not loaded in this shell")) << t->screen_text();
  EXPECT_TRUE(t->shows("check that ~/.bashrc has the line leap --help gives")) << t->screen_text();
}

TEST_F(LeapInTerminal, VanishedDirectoryIsReportedAs7003WithStatus91AndTheListIsOutOfDate) {
  // Removed after the fixture made the tree, so the list still names it.
  ASSERT_EQ(::rmdir((tree_ / "unique-target").c_str()), 0);
  auto t = start("unique", true, 24, kWide);
  // 7003 - 27 * 256 = 91, the low 8 bits that an exit status keeps.
  EXPECT_EQ(t->wait_exit(), 91);
  EXPECT_TRUE(t->shows(kBanner)) << t->screen_text();
  EXPECT_TRUE(t->shows("7003")) << t->screen_text();
  EXPECT_TRUE(t->shows("leap: " + (tree_ / "unique-target") +
                       " is listed but no longer exists: the list is out of date; leap /rr"))
      << t->screen_text();
  EXPECT_EQ(printed(), "");
}

TEST_F(LeapInTerminal, ANarrowTerminalShowsTheEndOfWidePaths) {
  auto t = start("common", true, 24, 30);
  ASSERT_TRUE(t->wait_for_text("common-one")) << t->screen_text();
  // The window fills the 30 columns; each path keeps its end after the mark.
  EXPECT_EQ(t->cell(3, 0).text, "┌");
  EXPECT_EQ(t->cell(3, 29).text, "┐");
  // Border, mark, the last 27 bytes of the path and border make 30 cells, as long as the path is
  // ASCII.
  EXPECT_EQ(
      t->row_text(4),
      "│…" + (tree_ / "alpha/common-one").substr((tree_ / "alpha/common-one").size() - 27) + "│");
  t->send("\x1b");
  EXPECT_EQ(t->wait_exit(), 0);
}

TEST_F(LeapInTerminal, ATerminalTooSmallForTheListIsError1201) {
  // The report is read from a file, since a screen of two rows could scroll it away.
  auto t = start("common 2>stderr", true, 2);
  EXPECT_EQ(t->wait_exit(), 1201 % 256);
  const std::string report = test_support::read_file(tree_ / "stderr");
  EXPECT_NE(report.find("1201"), std::string::npos) << report;
  EXPECT_NE(report.find("too small"), std::string::npos) << report;
  EXPECT_EQ(printed(), "");
}

TEST_F(LeapInTerminal, WithoutATerminalTheListIsError1201) {
  const std::string env = [&] {
    std::string line;
    for (const auto& e : tree_.environment(LEAP_BINARY)) line += "'" + e + "' ";
    return line;
  }();
  // A new session has no controlling terminal.
  const std::string command = "cd '" + tree_.top() + "' && env " + env + "setsid -w '" +
                              LEAP_BINARY + "' common </dev/null >stdout 2>stderr";
  // setsid -w waits for the program and passes its status on; system returns it in wait form, so
  // WIFEXITED comes before WEXITSTATUS.
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1201 % 256);
  const std::string report = test_support::read_file(tree_ / "stderr");
  EXPECT_NE(report.find("1201"), std::string::npos) << report;
  EXPECT_NE(report.find("no terminal"), std::string::npos) << report;
  EXPECT_EQ(printed(), "");
}

}  // namespace
}  // namespace leap
