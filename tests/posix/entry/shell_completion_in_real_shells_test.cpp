// The option completions installed with the program (shell/completions), in
// the real interactive shells: Tab after the start of an option completes it,
// Tab after --init completes the shell's name, and after --update a directory.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/posix/listed_tree.h"
#include "support/pty_terminal.h"

namespace leap {
namespace {

const std::string kCompletions = std::string(LEAP_SOURCE_DIR) + "/shell/completions";

struct shell {
  const char* name;
  std::vector<std::string> interactive;
  std::string load;  // the line that loads the completion, as its installed place would
};

void PrintTo(const shell& sh, std::ostream* out) { *out << sh.name; }

const shell kShells[] = {
    {"bash", {"bash", "--norc", "--noprofile", "-i"}, "source " + kCompletions + "/leap.bash"},
    {"zsh",
     {"zsh", "-f", "-i"},
     "fpath=(" + kCompletions + " $fpath); autoload -Uz compinit; compinit -u -D"},
    {"fish", {"fish", "--no-config", "-i"}, "source " + kCompletions + "/leap.fish"},
};

class ShellCompletion : public testing::TestWithParam<shell> {};

TEST_P(ShellCompletion, TabCompletesOptionsTheShellOfInitAndTheDirectoriesOfUpdate) {
  const test_support::listed_tree tree({"distinct-dir"});
  test_support::pty_options options;
  options.environment = tree.environment(LEAP_BINARY);
  options.working_directory = tree.top();
  test_support::pty_terminal t(GetParam().interactive, options);
  t.send(GetParam().load + "\r");
  t.send("leap --up\t");
  EXPECT_TRUE(t.wait_for_text("leap --update")) << t.screen_text();
  t.send("\x15leap --init z\t");  // Ctrl-U drops the line first
  EXPECT_TRUE(t.wait_for_text("leap --init zsh")) << t.screen_text();
  t.send("\x15leap --update / disti\t");
  EXPECT_TRUE(t.wait_for_text("leap --update / distinct-dir/")) << t.screen_text();
  t.send(
      "\x15"
      "exit\r");
  t.wait_exit();
}

INSTANTIATE_TEST_SUITE_P(RealShells, ShellCompletion, testing::ValuesIn(kShells),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace leap
