#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "posix/entry/shell_functions.h"
#include "posix/entry/shell_init.h"

namespace leap::posix {
namespace {

TEST(ShellFunction, KnownShellsOnlyAndEachDefinesLeap) {
  for (const char* shell : {"bash", "zsh", "fish"}) {
    SCOPED_TRACE(shell);
    const std::string_view script = shell_function(shell);
    EXPECT_NE(script.find("function leap"), std::string_view::npos);
    // The function must run the program, not itself.
    EXPECT_NE(script.find("command leap"), std::string_view::npos);
  }
  EXPECT_TRUE(shell_function("tcsh").empty());
  EXPECT_TRUE(shell_function("").empty());
}

// The scripts as they stand in the source tree: the shells parse them, and
// shellcheck finds nothing in the bash one.
TEST(ShellFunction, ScriptsParseAndPassShellcheck) {
  const std::string dir = std::string(LEAP_SOURCE_DIR) + "/shell/";
  // These options parse without running anything, so status 0 says only that the syntax is
  // accepted.
  EXPECT_EQ(std::system(("bash -n " + dir + "leap.bash").c_str()), 0);
  EXPECT_EQ(std::system(("zsh -n " + dir + "leap.zsh").c_str()), 0);
  EXPECT_EQ(std::system(("fish --no-execute " + dir + "leap.fish").c_str()), 0);
  // Skipping comes last, so a parse failure above still counts; a missing shell fails the test
  // instead.
  if (std::system("command -v shellcheck >/dev/null") != 0) GTEST_SKIP() << "shellcheck missing";
  EXPECT_EQ(std::system(("shellcheck -s bash " + dir + "leap.bash").c_str()), 0);
}

TEST(ShellFunction, InstallHintSaysTheFunctionIsNotLoadedAndWhatToCheck) {
  EXPECT_EQ(install_hint("/usr/bin/fish"),
            "leap: your shell stays put: the leap shell function is not loaded in this shell\n"
            "leap: check that ~/.config/fish/config.fish has the line leap --help gives, read by "
            "this shell\n");
  EXPECT_NE(install_hint("/bin/bash").find("check that ~/.bashrc has"), std::string::npos);
  EXPECT_NE(install_hint("").find("your shell's startup file"), std::string::npos);
}

TEST(ShellFunction, TheHintIsForTheShellThatRanTheProgram) {
  EXPECT_EQ(shell_to_advise("zsh", "/bin/bash"), "zsh");
  EXPECT_EQ(shell_to_advise("-fish", "/bin/bash"), "fish");  // a login shell
  // sudo is not a known shell, so the second argument comes back whole, as a path; when that is
  // null, the result is empty.
  EXPECT_EQ(shell_to_advise("sudo", "/usr/bin/zsh"), "/usr/bin/zsh");
  EXPECT_EQ(shell_to_advise("", nullptr), "");
}

}  // namespace
}  // namespace leap::posix
