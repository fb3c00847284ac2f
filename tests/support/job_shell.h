// An interactive bash in a pseudo-terminal, with job control, running the
// screen probe's window as a job: for tests of how a run behaves when it is
// stopped, continued in the background and brought back.
#pragma once

#include <memory>
#include <string>

#include "support/pty_terminal.h"

namespace leap::test_support {

// bash without rc files, its prompt "$ ", waiting for commands.
std::unique_ptr<pty_terminal> start_job_shell();

// Runs `probe window` in the shell and stops it with Ctrl-Z: true once the
// window is up and then gone, and the shell says the job stopped.
bool run_window_and_stop(pty_terminal& shell, const std::string& probe);

// Brings the job back with fg: true once its window is drawn again, takes a
// key, closes on "q", and the shell then exits with status 0.
bool bring_back_and_finish(pty_terminal& shell);

}  // namespace leap::test_support
