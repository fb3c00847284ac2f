/*
 * Drives a real bash through a pseudo-terminal, so that a window can be stopped and resumed as a
 * shell job. The three functions are called in order on one shell: start, run and stop, bring back
 * and finish. Each step waits for its effect on the screen before the next key is sent.
 */
#include "support/job_shell.h"

namespace leap::test_support {

std::unique_ptr<pty_terminal> start_job_shell() {
  pty_options options;
  // The fixed prompt is what the wait for "$" below relies on.
  options.environment = {"TERM=xterm-256color", "LANG=C.UTF-8", "PS1=$ "};
  auto shell = std::make_unique<pty_terminal>(
      std::vector<std::string>{"bash", "--norc", "--noprofile", "-i"}, options);
  shell->wait_for_text("$");
  return shell;
}

bool run_window_and_stop(pty_terminal& shell, const std::string& probe) {
  shell.send(probe + " window\r");
  if (!shell.wait_until([&] { return shell.alternate_screen() && shell.shows("Probe title"); }))
    return false;
  shell.send("\x1a");  // Ctrl-Z
  return shell.wait_until([&] { return !shell.alternate_screen() && shell.shows("Stopped"); });
}

bool bring_back_and_finish(pty_terminal& shell) {
  shell.send("fg\r");
  if (!shell.wait_until([&] { return shell.alternate_screen() && shell.shows("Probe title"); }))
    return false;
  shell.send("\x1b[B");
  if (!shell.wait_for_text("key 1: Down")) return false;
  shell.send("q");
  if (!shell.wait_until([&] { return !shell.alternate_screen() && shell.shows("after window"); }))
    return false;
  shell.send("exit\r");
  return shell.wait_exit() == 0;
}

}  // namespace leap::test_support
