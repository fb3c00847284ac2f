// What the real program writes to the terminal it runs on when no shell
// function reads its standard output: the banner, then the chosen path,
// then the install hint, and never a directory name's escape sequences.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/posix/listed_tree.h"
#include "support/pty_terminal.h"

namespace leap {
namespace {

constexpr const char* kBanner = "LEAP - Directory changer v1.0";
constexpr const char* kHint = "your shell stays put";

// Runs leap with `args` in the tree's top directory, standard output the
// terminal itself unless `redirect` says otherwise; `locale` (LC_ALL=C, say)
// is added to the environment.
std::unique_ptr<test_support::pty_terminal> start(const test_support::listed_tree& tree,
                                                  const std::string& args,
                                                  const std::string& redirect = "",
                                                  const std::string& locale = "") {
  test_support::pty_options options;
  options.environment = tree.environment(LEAP_BINARY);
  if (!locale.empty()) options.environment.push_back(locale);
  options.working_directory = tree.top();
  return std::make_unique<test_support::pty_terminal>(
      std::vector<std::string>{"/bin/sh", "-c", "exec \"$0\" " + args + redirect, LEAP_BINARY},
      options);
}

int row_showing(const test_support::pty_terminal& t, const std::string& text) {
  for (int row = 0; row < t.rows(); ++row) {
    if (t.row_text(row).find(text) != std::string::npos) return row;
  }
  return -1;
}

TEST(TerminalOutput, TheBannerStandsAboveThePathAndThePathAboveTheHint) {
  const test_support::listed_tree tree({"unique-target"});
  auto t = start(tree, "unique");
  ASSERT_EQ(t->wait_exit(), 0) << t->screen_text();
  const int banner = row_showing(*t, kBanner);
  const int path = row_showing(*t, tree / "unique-target");
  const int hint = row_showing(*t, kHint);
  ASSERT_GE(banner, 0) << t->screen_text();
  EXPECT_LT(banner, path) << t->screen_text();
  EXPECT_LT(path, hint) << t->screen_text();
}

TEST(TerminalOutput, ADirectoryNameCannotSendEscapeSequencesToTheTerminal) {
  const std::string retitle = "k7esc\x1b]0;pwned\x07";
  const std::string clear = "k7clr\x1b[2J\x1b[H";
  const test_support::listed_tree tree({retitle, clear});
  for (const auto& [name, shown] : {std::pair{retitle, std::string("k7esc\\e]0;pwned\\x07")},
                                    std::pair{clear, std::string("k7clr\\e[2J\\e[H")}}) {
    SCOPED_TRACE(shown);
    auto t = start(tree, name.substr(0, 5));
    ASSERT_EQ(t->wait_exit(), 0) << t->screen_text();
    EXPECT_EQ(t->output().find(name), std::string::npos);
    EXPECT_GE(row_showing(*t, tree.top() + "/" + shown), 0) << t->screen_text();
    EXPECT_GE(row_showing(*t, kBanner), 0) << "the screen was cleared:\n" << t->screen_text();
  }
}

// A terminal without UTF-8 takes each byte for a character, and 9B for
// ESC [: U+201B (E2 80 9B) in a name must reach it escaped or as "?", in
// the listing, the chosen path and the hint alike.
TEST(TerminalOutput, OnATerminalWithoutUtf8NoByteOfTheC1SetReachesIt) {
  const std::string name =
      "q8\xE2\x80\x9B"
      "2J";
  const std::string escaped = "q8\\xe2\\x80\\x9b2J";
  const test_support::listed_tree tree({name});
  struct row {
    std::string args;
    std::string shown;
  };
  const row rows[] = {
      {"--list q8", tree / escaped},
      {"q8", tree / escaped},
      {"'zq\xE2\x80\x9B'", "\"zq?\""},  // the no-match hint quotes the text typed
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.args);
    auto t = start(tree, r.args, "", "LC_ALL=C");
    ASSERT_EQ(t->wait_exit(), 0) << t->screen_text();
    EXPECT_EQ(t->output().find('\x9b'), std::string::npos);
    EXPECT_GE(row_showing(*t, r.shown), 0) << t->screen_text();
  }
  // Into a file the path goes byte for byte, whatever the locale.
  auto t = start(tree, "q8", " > stdout", "LC_ALL=C");
  ASSERT_EQ(t->wait_exit(), 0) << t->screen_text();
  EXPECT_EQ(test_support::read_file(tree / "stdout"), tree / name + "\n");
}

TEST(TerminalOutput, APipeOrAFileGetsThePathByteForByte) {
  const std::string name = "k7esc\x1b]0;pwned\x07";
  const test_support::listed_tree tree({name});
  auto t = start(tree, "k7esc", " > stdout");
  ASSERT_EQ(t->wait_exit(), 0) << t->screen_text();
  EXPECT_EQ(test_support::read_file(tree / "stdout"), tree / name + "\n");
}

}  // namespace
}  // namespace leap
