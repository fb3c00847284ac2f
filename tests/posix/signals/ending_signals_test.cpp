// Every signal that would end the run gives the terminal back first, and a
// run continued in the background leaves the terminal to the shell.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "support/job_shell.h"
#include "support/posix/temp_dir.h"
#include "support/pty_terminal.h"

namespace leap {
namespace {

using test_support::pty_terminal;
using test_support::same_modes;

constexpr const char* kProbe = SCREEN_PROBE;

TEST(EndingSignals, EachRestoresTheTerminalAndExitsWith128PlusItsNumber) {
  struct ending {
    const char* name;
    int number;
  };
  const ending cases[] = {
      {"SIGQUIT", SIGQUIT}, {"SIGPIPE", SIGPIPE},     {"SIGUSR1", SIGUSR1},
      {"SIGUSR2", SIGUSR2}, {"SIGALRM", SIGALRM},     {"SIGXCPU", SIGXCPU},
      {"SIGXFSZ", SIGXFSZ}, {"SIGVTALRM", SIGVTALRM}, {"SIGPROF", SIGPROF},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    pty_terminal t({kProbe, "window"});
    const termios found = t.initial_modes();
    ASSERT_TRUE(t.wait_for_text("Probe title")) << t.screen_text();
    t.signal(c.number);
    EXPECT_EQ(t.wait_exit(), 128 + c.number);
    EXPECT_FALSE(t.alternate_screen());
    EXPECT_TRUE(t.cursor().visible);
    EXPECT_TRUE(same_modes(t.modes(), found));
  }
}

TEST(EndingSignals, CtrlBackslashInTheWindowRestoresTheTerminal) {
  pty_terminal t({kProbe, "window"});
  const termios found = t.initial_modes();
  ASSERT_TRUE(t.wait_for_text("Probe title")) << t.screen_text();
  t.send("\x1c");  // Ctrl-\: SIGQUIT from the terminal
  EXPECT_EQ(t.wait_exit(), 128 + SIGQUIT);
  EXPECT_FALSE(t.alternate_screen());
  EXPECT_TRUE(same_modes(t.modes(), found));
  EXPECT_EQ(t.row_text(0), "before window");
}

// A shell running a script goes on after a command that exited with 130,
// taking it to have handled Ctrl-C itself; it stops only when the command
// was ended by the signal.
TEST(EndingSignals, CtrlCInTheWindowStopsTheScriptThatRanIt) {
  pty_terminal t({"/bin/bash", "-c", std::string(kProbe) + " window; echo script-went-on"});
  ASSERT_TRUE(t.wait_for_text("Probe title")) << t.screen_text();
  t.send("\x03");
  EXPECT_EQ(t.wait_exit(), 128 + SIGINT);
  EXPECT_FALSE(t.shows("script-went-on")) << t.screen_text();
  EXPECT_FALSE(t.alternate_screen());
}

TEST(EndingSignals, DuringASaveTheTemporaryFileIsRemoved) {
  test_support::temp_dir dir;
  test_support::write_file(dir / "list.dat", "the old list");
  pty_terminal t({kProbe, "save", dir / "list.dat"});
  ASSERT_TRUE(t.wait_for_text("saving"));
  t.signal(SIGUSR1);
  EXPECT_EQ(t.wait_exit(), 128 + SIGUSR1);
  EXPECT_EQ(test_support::list_names(dir.path()), std::vector<std::string>{"list.dat"});
  EXPECT_EQ(test_support::read_file(dir / "list.dat"), "the old list");
}

TEST(JobControl, ContinuedInTheBackgroundTheRunLeavesTheTerminalToTheShell) {
  const auto shell = test_support::start_job_shell();
  pty_terminal& t = *shell;
  ASSERT_TRUE(test_support::run_window_and_stop(t, kProbe)) << t.screen_text();

  t.send("bg\r");
  // The shell keeps its screen: what it prints lands on the normal screen.
  t.send("echo shell-still-here\r");
  const auto echoed = [&] {
    for (int row = 0; row < t.rows(); ++row) {
      if (t.row_text(row) == "shell-still-here") return t.row_text(t.cursor().row) == "$";
    }
    return false;
  };
  ASSERT_TRUE(t.wait_until(echoed)) << t.screen_text();
  EXPECT_FALSE(t.alternate_screen()) << t.screen_text();
  t.send("jobs\r");
  EXPECT_TRUE(t.wait_for_text("Stopped")) << t.screen_text();

  EXPECT_TRUE(test_support::bring_back_and_finish(t)) << t.screen_text();
}

}  // namespace
}  // namespace leap
