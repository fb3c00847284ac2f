// A terminal that cannot move its cursor (TERM=dumb, or a terminfo entry
// without cursor addressing) gets no escape sequence: the list cannot be
// shown there, and says why; a single match and all text work.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "support/posix/listed_tree.h"
#include "support/posix/run_command.h"
#include "support/posix/temp_dir.h"
#include "support/pty_terminal.h"

namespace leap {
namespace {

struct terminal_kind {
  const char* name;
  const char* term;
  // The terminfo source of `term`, compiled for the test; none for a name
  // that the program knows without terminfo.
  const char* terminfo_source;
};

// GoogleTest calls this to print the parameter in its messages; without it the struct would show
// as raw bytes.
void PrintTo(const terminal_kind& kind, std::ostream* os) { *os << kind.name; }

const terminal_kind kKinds[] = {
    {"dumb", "dumb", nullptr},
    {"no_cursor_motion", "leap-nocup",
     "leap-nocup|a terminal that cannot address its cursor,\n"
     "\tcols#80, lines#24,\n"
     "\tbel=^G, cr=\\r, cud1=\\n, ind=\\n,\n"},
};

class DumbTerminal : public testing::TestWithParam<terminal_kind> {
 protected:
  DumbTerminal() : tree_({"one/common-a", "two/common-b", "unique-target"}) {}

  // Runs after the constructor, so terminfo_ is already there for the entry's source and for what
  // tic writes.
  void SetUp() override {
    if (GetParam().terminfo_source == nullptr) return;
    test_support::write_file(terminfo_ / "entry.src", GetParam().terminfo_source);
    const auto tic = test_support::run_command(
        {"/bin/sh", "-c", "exec tic -o \"$0\" \"$1\"", terminfo_.path(), terminfo_ / "entry.src"});
    // Covers a missing tic as well, since the shell then exits with a status other than 0; a skip
    // here keeps the test body from running.
    if (tic.status != 0) GTEST_SKIP() << "tic cannot compile the entry: " << tic.err;
  }

  // Runs the program through a shell that execs it, so wait_exit gives the program's own status.
  // Standard output goes to a file in the tree's top, which leaves the terminal only what the
  // program writes elsewhere.
  std::unique_ptr<test_support::pty_terminal> start(const std::string& args) {
    test_support::pty_options options;
    options.environment = tree_.environment(LEAP_BINARY);
    options.environment.push_back(std::string("TERM=") + GetParam().term);
    if (GetParam().terminfo_source != nullptr) {
      options.environment.push_back("TERMINFO=" + terminfo_.path());
    }
    options.working_directory = tree_.top();
    return std::make_unique<test_support::pty_terminal>(
        std::vector<std::string>{"/bin/sh", "-c", "exec \"$0\" " + args + " > stdout", LEAP_BINARY},
        options);
  }

  test_support::listed_tree tree_;
  test_support::temp_dir terminfo_;
};

TEST_P(DumbTerminal, TheListIsError1201SayingWhyWithNoEscapeSequence) {
  auto t = start("common");
  EXPECT_EQ(t->wait_exit(), 1201 % 256);
  EXPECT_TRUE(t->shows("1201")) << t->screen_text();
  EXPECT_NE(t->output().find(std::string("the terminal (TERM=") + GetParam().term +
                             ") cannot move its cursor"),
            std::string::npos)
      << t->output();
  // What works there instead.
  EXPECT_NE(t->output().find("leap --list TEXT prints the matches"), std::string::npos)
      << t->output();
  EXPECT_EQ(t->output().find('\x1b'), std::string::npos) << t->output();
  EXPECT_EQ(test_support::read_file(tree_ / "stdout"), "");
}

TEST_P(DumbTerminal, OneMatchChangesAndTheBannerIsPlainText) {
  auto t = start("unique");
  EXPECT_EQ(t->wait_exit(), 0);
  EXPECT_TRUE(t->shows("LEAP - Directory changer v1.0")) << t->screen_text();
  EXPECT_EQ(t->output().find('\x1b'), std::string::npos) << t->output();
  EXPECT_EQ(test_support::read_file(tree_ / "stdout"), tree_ / "unique-target" + "\n");
}

// Test names take the name field, as GoogleTest allows only letters, digits and underscores there
// and "leap-nocup" has a hyphen.
INSTANTIATE_TEST_SUITE_P(Terminals, DumbTerminal, testing::ValuesIn(kKinds),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace leap
