// Linux's own signals whose default action ends the process end a run as
// SIGTERM does: the terminal given back first.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "support/pty_terminal.h"

namespace leap {
namespace {

TEST(EndingSignals, LinuxOwnRestoreTheTerminalToo) {
  const int cases[] = {SIGIO, SIGPWR, SIGSTKFLT, SIGRTMIN, SIGRTMAX};
  for (const int number : cases) {
    SCOPED_TRACE(number);
    test_support::pty_terminal t({SCREEN_PROBE, "window"});
    const termios found = t.initial_modes();
    ASSERT_TRUE(t.wait_for_text("Probe title")) << t.screen_text();
    t.signal(number);
    EXPECT_EQ(t.wait_exit(), 128 + number);
    EXPECT_FALSE(t.alternate_screen());
    EXPECT_TRUE(test_support::same_modes(t.modes(), found));
  }
}

}  // namespace
}  // namespace leap
