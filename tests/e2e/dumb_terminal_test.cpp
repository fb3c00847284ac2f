// A terminal that cannot move its cursor (TERM=dumb) gets no escape
// sequence: the list cannot be shown there, and says why; a single match
// and all text work.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/posix/listed_tree.h"
#include "support/pty_terminal.h"

namespace leap {
namespace {

class DumbTerminal : public ::testing::Test {
 protected:
  DumbTerminal() : tree_({"one/common-a", "two/common-b", "unique-target"}) {}

  std::unique_ptr<testing::pty_terminal> start(const std::string& args) {
    testing::pty_options options;
    options.environment = tree_.environment(LEAP_BINARY);
    options.environment.push_back("TERM=dumb");
    options.working_directory = tree_.top();
    return std::make_unique<testing::pty_terminal>(
        std::vector<std::string>{"/bin/sh", "-c", "exec \"$0\" " + args + " > stdout", LEAP_BINARY},
        options);
  }

  testing::listed_tree tree_;
};

TEST_F(DumbTerminal, TheListIsError1201SayingWhyWithNoEscapeSequence) {
  auto t = start("common");
  EXPECT_EQ(t->wait_exit(), 1201 % 256);
  EXPECT_TRUE(t->shows("1201")) << t->screen_text();
  EXPECT_NE(t->output().find("the terminal (TERM=dumb) cannot move its cursor"), std::string::npos)
      << t->output();
  EXPECT_EQ(t->output().find('\x1b'), std::string::npos) << t->output();
  EXPECT_EQ(testing::read_file(tree_ / "stdout"), "");
}

TEST_F(DumbTerminal, OneMatchChangesAndTheBannerIsPlainText) {
  auto t = start("unique");
  EXPECT_EQ(t->wait_exit(), 0);
  EXPECT_TRUE(t->shows("LEAP - Directory changer v1.0")) << t->screen_text();
  EXPECT_EQ(t->output().find('\x1b'), std::string::npos) << t->output();
  EXPECT_EQ(testing::read_file(tree_ / "stdout"), tree_ / "unique-target" + "\n");
}

}  // namespace
}  // namespace leap
