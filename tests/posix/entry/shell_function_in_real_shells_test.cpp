// The shell functions of `leap --init` in the real shells: each shell runs in
// a pseudo-terminal (the program draws its list on the terminal), loads the
// function and runs leap; the test then reads where the shell ended up.
#include <gtest/gtest.h>
#include <unistd.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "support/lists/list_file_line.h"
#include "support/posix/listed_tree.h"
#include "support/posix/run_command.h"
#include "support/pty_terminal.h"

namespace leap {
namespace {

struct shell {
  const char* name;
  std::vector<std::string> argv;         // the script follows as the last argument
  std::vector<std::string> interactive;  // reads commands typed on the terminal
  const char* load;                      // the line that loads the function
  const char* save_pwd;                  // writes the shell's directory to the file "where"
  const char* status;                    // the last command's exit status
  // From the top directory to "old" and back, leaving "old" as cd's previous
  // directory and on the directory stack, and CDPATH naming "cdpath".
  const char* elsewhere_to_go;
};

void PrintTo(const shell& sh, std::ostream* out) { *out << sh.name; }

const shell kShells[] = {
    // Strict mode, so that the function is known to be safe under it.
    {"bash",
     {"bash", "--norc", "--noprofile", "-c"},
     {"bash", "--norc", "--noprofile", "-i"},
     "set -euo pipefail; eval \"$(leap --init bash)\"",
     "printf '%s' \"$PWD\" > \"$HOME/where\"",
     "$?",
     "pushd old >/dev/null; pushd \"$HOME\" >/dev/null; export CDPATH=\"$HOME/cdpath\""},
    {"zsh",
     {"zsh", "-f", "-c"},
     {"zsh", "-f", "-i"},
     "eval \"$(leap --init zsh)\"",
     "printf '%s' \"$PWD\" > \"$HOME/where\"",
     "$?",
     "pushd old >/dev/null; pushd \"$HOME\" >/dev/null; export CDPATH=\"$HOME/cdpath\""},
    {"fish",
     {"fish", "--no-config", "-c"},
     {"fish", "--no-config", "-i"},
     "leap --init fish | source",
     "printf '%s' $PWD > $HOME/where",
     "$status",
     "pushd old; pushd $HOME; set -gx CDPATH $HOME/cdpath"},
};

constexpr const char* kTitle = "Select directory or press ESC to cancel";

// Every byte a name can hold must survive the trip through the shell.
const std::string kOdd = "-odd 'name' \"with\" $HOME `x` \\ and\nnewline \xC3\xA4";

class ShellFunction : public testing::TestWithParam<shell> {
 protected:
  ShellFunction()
      : tree_({"alpha", "alpha/common-one", "beta", "beta/common-two", kOdd,
               kOdd + "/unique-target"}) {}

  // Runs `commands` in the shell, started in the tree's top directory, after
  // loading the function.
  std::unique_ptr<test_support::pty_terminal> start(const std::string& commands) {
    const shell& sh = GetParam();
    std::vector<std::string> argv = sh.argv;
    argv.push_back(std::string(sh.load) + "; " + commands);
    test_support::pty_options options;
    options.environment = tree_.environment(LEAP_BINARY);
    options.working_directory = tree_.top();
    return std::make_unique<test_support::pty_terminal>(argv, options);
  }
  std::string where() const { return test_support::read_file(tree_ / "where"); }

  test_support::listed_tree tree_;
};

TEST_P(ShellFunction, OneMatchChangesTheShellsDirectory) {
  auto t = start(std::string("leap unique-target; ") + GetParam().save_pwd);
  EXPECT_EQ(t->wait_exit(), 0) << t->screen_text();
  EXPECT_EQ(where(), tree_ / (kOdd + "/unique-target"));
  // The function reads standard output, so the program gives no hint.
  EXPECT_FALSE(t->shows("leap --init")) << t->screen_text();
}

TEST_P(ShellFunction, PickingFromTheListChangesTheShellsDirectory) {
  auto t = start(std::string("leap common; ") + GetParam().save_pwd);
  ASSERT_TRUE(t->wait_for_text(kTitle)) << t->screen_text();
  t->send("\x1b[B\r");  // Down, Enter: the second match
  EXPECT_EQ(t->wait_exit(), 0) << t->screen_text();
  EXPECT_EQ(where(), tree_ / "beta/common-two");
}

TEST_P(ShellFunction, EscLeavesTheShellWhereItWas) {
  auto t = start(std::string("leap common; ") + GetParam().save_pwd);
  ASSERT_TRUE(t->wait_for_text(kTitle)) << t->screen_text();
  t->send("\x1b");
  EXPECT_EQ(t->wait_exit(), 0) << t->screen_text();
  EXPECT_EQ(where(), tree_.top());
}

TEST_P(ShellFunction, PassesOnTheExitStatusOfAFailedRun) {
  // The list names a directory that is gone by now: error 7003, status 91.
  ASSERT_EQ(::rmdir((tree_ / "beta/common-two").c_str()), 0);
  auto t = start(std::string("leap common-two || echo \"status=") + GetParam().status + "\"; " +
                 GetParam().save_pwd);
  EXPECT_TRUE(t->wait_for_text("status=91")) << t->screen_text();
  EXPECT_EQ(t->wait_exit(), 0);
  EXPECT_EQ(where(), tree_.top());
}

// Every listed path is a real path: after `mv common-two common-two.real;
// ln -s ../alpha common-two` the run is 7003 and the shell stays.
TEST_P(ShellFunction, ALinkInPlaceOfTheListedDirectoryIs7003AndTheShellStays) {
  ASSERT_EQ(::rename((tree_ / "beta/common-two").c_str(), (tree_ / "beta/common-two.real").c_str()),
            0);
  ASSERT_EQ(::symlink("../alpha", (tree_ / "beta/common-two").c_str()), 0);
  auto t = start(std::string("leap common-two || echo \"status=") + GetParam().status + "\"; " +
                 GetParam().save_pwd);
  EXPECT_TRUE(t->wait_for_text("status=91")) << t->screen_text();
  EXPECT_EQ(t->wait_exit(), 0);
  EXPECT_EQ(where(), tree_.top());
}

// A hand-written list may name a directory by a path that is not absolute:
// the shell goes to the directory the program checked, not to its previous
// one ("-"), an entry of its stack ("+1") or a namesake in CDPATH ("sub").
TEST_P(ShellFunction, APathThatIsNotAbsoluteTakesTheShellToTheDirectoryChecked) {
  for (const char* d : {"-", "+1", "sub", "old", "cdpath/sub"}) {
    test_support::make_directories(tree_ / d);
  }
  test_support::write_file(tree_.list_file(), test_support::list_file_line("-") +
                                                  test_support::list_file_line("+1") +
                                                  test_support::list_file_line("sub"));
  for (const std::string name : {"-", "+1", "sub"}) {
    SCOPED_TRACE(name);
    auto t = start(std::string(GetParam().elsewhere_to_go) + "; leap " + name + "; " +
                   GetParam().save_pwd);
    EXPECT_EQ(t->wait_exit(), 0) << t->screen_text();
    EXPECT_EQ(where(), tree_ / name);
  }
}

// Ctrl-C reaches the shell as well as the program, so only an interactive
// shell, which outlives it, shows what the user sees at the next prompt.
TEST_P(ShellFunction, CtrlCInTheListLeavesStatus130) {
  const shell& sh = GetParam();
  test_support::pty_options options;
  options.environment = tree_.environment(LEAP_BINARY);
  options.working_directory = tree_.top();
  test_support::pty_terminal t(sh.interactive, options);
  t.send(std::string(sh.load) + "\r");
  t.send("leap common\r");
  ASSERT_TRUE(t.wait_for_text(kTitle)) << t.screen_text();
  t.send("\x03");
  ASSERT_TRUE(t.wait_until([&] { return !t.alternate_screen(); })) << t.screen_text();
  t.send(std::string("echo \"status=") + sh.status + "=\"; " + sh.save_pwd + "\r");
  EXPECT_TRUE(t.wait_for_text("status=130=")) << t.screen_text();
  t.send("exit\r");
  t.wait_exit();
  EXPECT_EQ(where(), tree_.top());
}

TEST_P(ShellFunction, OptionsPrintTheirTextAndStay) {
  auto t =
      start(std::string("leap --version > version; leap -V > v; leap --help > help; ") +
            "leap --init bash > init; leap --list unique-target > listed; " + GetParam().save_pwd);
  EXPECT_EQ(t->wait_exit(), 0) << t->screen_text();
  EXPECT_EQ(where(), tree_.top());
  EXPECT_EQ(test_support::read_file(tree_ / "version").rfind("leap ", 0), 0u);
  EXPECT_EQ(test_support::read_file(tree_ / "v"), test_support::read_file(tree_ / "version"));
  EXPECT_EQ(test_support::read_file(tree_ / "listed"), tree_ / (kOdd + "/unique-target\n"));
  EXPECT_NE(test_support::read_file(tree_ / "help").find("Usage: leap"), std::string::npos);
  EXPECT_NE(test_support::read_file(tree_ / "init").find("function leap"), std::string::npos);
}

// Without the function, the install hint is for the shell that ran the
// program, not the one $SHELL names (bash, in the tree's environment).
TEST(InstallHint, NamesTheShellThatRanTheProgram) {
  const test_support::listed_tree tree({"target"});
  test_support::pty_options options;
  options.environment = tree.environment(LEAP_BINARY);
  options.working_directory = tree.top();
  // The "; true" keeps zsh from handing its process over to the program.
  test_support::pty_terminal t({"zsh", "-f", "-c", "leap target; true"}, options);
  EXPECT_EQ(t.wait_exit(), 0) << t.screen_text();
  EXPECT_TRUE(t.shows("~/.zshrc")) << t.screen_text();
  EXPECT_FALSE(t.shows("~/.bashrc")) << t.screen_text();
}

// The first login after a ~/.local install: the startup files a login
// shell reads put ~/.local/bin on PATH only after the line of `leap --help`
// (as Debian's ~/.profile does for bash, and as a user adds it for zsh and
// fish), so the line runs while no leap is found.
struct login_shell {
  const char* name;
  std::vector<std::string> argv;
  // Startup files below the home directory, and what each holds; the last
  // one's @LINE@ is the line `leap --help` gives for it.
  std::vector<std::pair<std::string, std::string>> files;
  const char* save_pwd;
};

void PrintTo(const login_shell& sh, std::ostream* out) { *out << sh.name; }

const login_shell kLoginShells[] = {
    {"bash",
     {"bash", "-l", "-i"},
     {{".profile",
       "if [ -n \"$BASH_VERSION\" ] && [ -f \"$HOME/.bashrc\" ]; then . \"$HOME/.bashrc\"; fi\n"
       "if [ -d \"$HOME/.local/bin\" ]; then PATH=\"$HOME/.local/bin:$PATH\"; fi\n"},
      {".bashrc",
       "case $- in *i*) ;; *) return;; esac\n"
       "@LINE@\n"}},
     "printf '%s' \"$PWD\" > \"$HOME/where\""},
    {"zsh",
     {"zsh", "-l", "-i"},
     {{".zshrc",
       "@LINE@\n"
       "path=(\"$HOME/.local/bin\" $path)\n"}},
     "printf '%s' \"$PWD\" > \"$HOME/where\""},
    {"fish",
     {"fish", "-l", "-i"},
     {{".config/fish/config.fish",
       "@LINE@\n"
       "set -gx PATH $HOME/.local/bin $PATH\n"}},
     "printf '%s' $PWD > $HOME/where"},
};

class FirstLogin : public testing::TestWithParam<login_shell> {};

// The line the help gives for a startup file: the one below its name.
std::string help_line(const std::string& file) {
  const std::string help = test_support::run_command({LEAP_BINARY, "--help"}).out;
  const std::string name = "\n  ~/" + file + "\n    ";
  const std::size_t at = help.find(name);
  if (at == std::string::npos) return "no line for " + file + " in: " + help;
  const std::size_t start = at + name.size();
  return help.substr(start, help.find('\n', start) - start);
}

TEST_P(FirstLogin, TheLineOfTheHelpWorksBeforeLeapIsOnPath) {
  const login_shell& sh = GetParam();
  const test_support::listed_tree tree({"alpha", "alpha/unique-target"});
  test_support::make_directories(tree / ".local/bin");
  ASSERT_EQ(::symlink(LEAP_BINARY, (tree / ".local/bin/leap").c_str()), 0);
  for (auto [name, text] : sh.files) {
    if (const auto at = text.find("@LINE@"); at != std::string::npos) {
      text.replace(at, 6, help_line(name));
    }
    test_support::make_directories(tree / name.substr(0, name.rfind('/') + 1));
    test_support::write_file(tree / name, text);
  }
  // What the test starts in gives no leap and no startup file of its own.
  test_support::pty_options options;
  options.inherit_environment = false;
  options.environment = {"TERM=xterm-256color", "LANG=C.UTF-8", "PATH=/usr/bin:/bin",
                         "HOME=" + tree.top(), "XDG_CACHE_HOME=" + tree.cache_home()};
  options.working_directory = tree.top();
  test_support::pty_terminal t(sh.argv, options);
  // The quotes keep the typed command from showing the word it prints.
  t.send("echo start''ed\r");
  ASSERT_TRUE(t.wait_for_text("started")) << t.screen_text();
  for (const char* error : {"not found", "Unknown command", "No such file"}) {
    EXPECT_FALSE(t.shows(error)) << t.screen_text();
  }
  t.send(std::string("leap unique-target; ") + sh.save_pwd + "; echo do''ne\r");
  ASSERT_TRUE(t.wait_for_text("done")) << t.screen_text();
  EXPECT_EQ(test_support::read_file(tree / "where"), tree / "alpha/unique-target");
  t.send("exit\r");
  t.wait_exit();
}

INSTANTIATE_TEST_SUITE_P(RealShells, FirstLogin, testing::ValuesIn(kLoginShells),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

INSTANTIATE_TEST_SUITE_P(RealShells, ShellFunction, testing::ValuesIn(kShells),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace leap
