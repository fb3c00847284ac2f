#include "posix/signals/interrupt.h"

#include <errno.h>
#include <signal.h>
#include <unistd.h>

#include "posix/files/atomic_file.h"
#include "posix/signals/terminal_guard.h"

namespace leap::posix {

namespace {

void handle(int signal_number, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigfillset(&action.sa_mask);
  action.sa_flags = flags;
  sigaction(signal_number, &action, nullptr);
}

void on_interrupt(int signal_number) { end_as_interrupted(signal_number); }

void on_suspend(int) {
  const int saved_errno = errno;
  terminal_guard::restore();
  // Stop for real, with the default action, then take the terminal again.
  signal(SIGTSTP, SIG_DFL);
  sigset_t tstp;
  sigemptyset(&tstp);
  sigaddset(&tstp, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &tstp, nullptr);
  raise(SIGTSTP);
  // Stopped and continued, SIGCONT waits (blocked here) for on_continue to
  // take the terminal again. Without it the stop was discarded (a process
  // group without a shell to continue it cannot stop): take it back now.
  sigset_t pending;
  sigpending(&pending);
  if (sigismember(&pending, SIGCONT) == 0) {
    handle(SIGTSTP, on_suspend, SA_RESTART);
    terminal_guard::retake();
    terminal_guard::note(false, true);
  }
  errno = saved_errno;
}

void on_continue(int) {
  const int saved_errno = errno;
  install_interrupt_handlers();
  terminal_guard::retake();
  terminal_guard::note(false, true);
  errno = saved_errno;
}

void on_resize(int) {
  const int saved_errno = errno;
  terminal_guard::note(true, false);
  errno = saved_errno;
}

// A signal that the program was started with ignored (nohup, a background
// job) stays ignored: the user asked for the run to outlive it.
bool ignored_at_start(int signal_number) {
  struct sigaction present {};
  sigaction(signal_number, nullptr, &present);
  return present.sa_handler == SIG_IGN;
}

}  // namespace

void install_interrupt_handlers() {
  for (int s : {SIGINT, SIGTERM, SIGHUP}) {
    if (!ignored_at_start(s)) handle(s, on_interrupt, 0);
  }
  if (!ignored_at_start(SIGTSTP)) handle(SIGTSTP, on_suspend, SA_RESTART);
  handle(SIGCONT, on_continue, SA_RESTART);
  handle(SIGWINCH, on_resize, SA_RESTART);
}

void end_as_interrupted(int signal_number) {
  terminal_guard::restore();
  if (const char* temporary = pending_temporary_file()) unlink(temporary);
  _exit(128 + signal_number);
}

}  // namespace leap::posix
