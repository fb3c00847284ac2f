#include "posix/signals/interrupt.h"

#include <errno.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <vector>

#include "error/exit_status.h"
#include "posix/signals/system_signals.h"
#include "posix/signals/terminal_guard.h"

namespace leap::posix {

namespace {

// Signals whose default action ends the process: they end the run as an
// interrupt does.
constexpr int kEndingSignals[] = {SIGINT,  SIGTERM, SIGHUP,  SIGQUIT, SIGPIPE,   SIGUSR1,
                                  SIGUSR2, SIGALRM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF};
// Signals of a fault in the program itself: the terminal is given back, then
// the signal does what it would have done.
constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};

// How many writes are under way whose broken pipe their caller reports.
std::atomic<int> writes_reporting_broken_pipe{0};

// The thread that installed the handlers, the one that writes to the
// terminal. An ending signal is handled there, so that the bytes giving the
// terminal back come after the last text it wrote, never before the end of a
// progress line it was writing at the time.
pthread_t writing_thread;
std::atomic<bool> writing_thread_known{false};

// Passes the signal on to the writing thread, when it arrived elsewhere (on
// a walk's worker); whether it did.
bool passed_to_writing_thread(int signal_number) {
  if (!writing_thread_known.load() || pthread_equal(pthread_self(), writing_thread)) return false;
  return pthread_kill(writing_thread, signal_number) == 0;
}

void handle(int signal_number, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigfillset(&action.sa_mask);
  action.sa_flags = flags;
  sigaction(signal_number, &action, nullptr);
}

void set_blocked(int signal_number, bool blocked) {
  sigset_t one;
  sigemptyset(&one);
  sigaddset(&one, signal_number);
  sigprocmask(blocked ? SIG_BLOCK : SIG_UNBLOCK, &one, nullptr);
}

bool is_pending(int signal_number) {
  sigset_t pending;
  sigpending(&pending);
  return sigismember(&pending, signal_number) == 1;
}

// The file to remove when a signal ends the run, kept for the handlers: the
// name is valid while the flag is set.
char file_to_remove[4096 + 64];
std::atomic<bool> has_file_to_remove{false};

// What every ending gives back first: the terminal as it was found, and no
// temporary file of a save under way. Safe in a signal handler (unlink is).
void give_back() {
  terminal_guard::restore();
  if (has_file_to_remove.load()) unlink(file_to_remove);
}

// Ends the process by `signal_number` itself, with its default action: the
// shell then knows the run was interrupted (a script stops at Ctrl-C
// instead of going on with its next command) and a fault keeps its core dump.
void end_by(int signal_number) {
  signal(signal_number, SIG_DFL);
  set_blocked(signal_number, false);
  raise(signal_number);
}

void on_interrupt(int signal_number) {
  if (passed_to_writing_thread(signal_number)) return;
  end_as_interrupted(signal_number);
}

void on_broken_pipe(int signal_number) {
  if (writes_reporting_broken_pipe.load() > 0) return;  // the write fails with EPIPE
  on_interrupt(signal_number);
}

void on_fault(int signal_number) {
  give_back();
  end_by(signal_number);
}

void on_continue(int);

// Stops the process as a background job that wants the terminal is stopped
// (SIGTTOU), until it is continued. False when the system discarded the stop
// (a process group that no shell could continue is never stopped).
bool stop_until_continued() {
  struct sigaction previous {};
  struct sigaction stop {};
  stop.sa_handler = SIG_DFL;
  sigaction(SIGTTOU, &stop, &previous);
  set_blocked(SIGTTOU, false);
  raise(SIGTTOU);
  set_blocked(SIGTTOU, true);
  sigaction(SIGTTOU, &previous, nullptr);
  // The SIGCONT that ended the stop waits, blocked while this handler runs;
  // ignoring it for a moment discards it, so that the next stop can be told
  // from a discarded one the same way.
  const bool stopped = is_pending(SIGCONT);
  signal(SIGCONT, SIG_IGN);
  handle(SIGCONT, on_continue, SA_RESTART);
  return stopped;
}

// The terminal is taken again only from the foreground: a background job
// that sets the modes or draws would take the screen from the shell.
void retake_in_foreground() {
  while (terminal_guard::taken() && !terminal_guard::in_foreground()) {
    if (!stop_until_continued()) return;
  }
  terminal_guard::retake();
  terminal_guard::note(false, true);
}

void on_suspend(int) {
  const int saved_errno = errno;
  terminal_guard::restore();
  // Stop for real, with the default action, then take the terminal again.
  signal(SIGTSTP, SIG_DFL);
  set_blocked(SIGTSTP, false);
  raise(SIGTSTP);
  // Stopped and continued, SIGCONT waits (blocked here) for on_continue to
  // take the terminal again. Without it the stop was discarded (a process
  // group without a shell to continue it cannot stop): take it back now.
  if (!is_pending(SIGCONT)) {
    handle(SIGTSTP, on_suspend, SA_RESTART);
    retake_in_foreground();
  }
  errno = saved_errno;
}

void on_continue(int) {
  const int saved_errno = errno;
  install_interrupt_handlers();
  retake_in_foreground();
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

bool at_default(int signal_number) {
  struct sigaction present {};
  sigaction(signal_number, nullptr, &present);
  return present.sa_handler == SIG_DFL && (present.sa_flags & SA_SIGINFO) == 0;
}

}  // namespace

void install_interrupt_handlers() {
  // The first call's thread: a later one comes from the handler of SIGCONT,
  // on whichever thread it arrived.
  if (!writing_thread_known.load()) {
    writing_thread = pthread_self();
    writing_thread_known.store(true);
  }
  // SA_RESTART: a worker that passed the signal on goes on with what it was
  // doing until the run ends.
  for (int s : kEndingSignals) {
    if (ignored_at_start(s)) continue;
    handle(s, s == SIGPIPE ? on_broken_pipe : on_interrupt, SA_RESTART);
  }
  // Only those still at their default: a handler someone else installed (a
  // sanitizer's, a thread library's) is left alone.
  static const std::vector<int> system_signals = system_ending_signals();
  for (int s : system_signals) {
    if (at_default(s)) handle(s, on_interrupt, SA_RESTART);
  }
  // A fault handler someone else installed (a sanitizer's) is left alone.
  for (int s : kFaultSignals) {
    if (at_default(s)) handle(s, on_fault, SA_RESETHAND);
  }
  if (!ignored_at_start(SIGTSTP)) handle(SIGTSTP, on_suspend, SA_RESTART);
  handle(SIGCONT, on_continue, SA_RESTART);
  handle(SIGWINCH, on_resize, SA_RESTART);
}

void end_as_interrupted(int signal_number) {
  give_back();
  end_by(signal_number);
  _exit(exit_status::killed_by(signal_number));  // only should the signal not end the process
}

void set_file_to_remove_on_interrupt(std::string_view name) {
  // Cleared while the name changes, so that a handler never reads half of it.
  has_file_to_remove.store(false);
  if (name.size() >= sizeof file_to_remove) return;
  std::memcpy(file_to_remove, name.data(), name.size());
  file_to_remove[name.size()] = '\0';
  has_file_to_remove.store(true);
}

void clear_file_to_remove_on_interrupt() { has_file_to_remove.store(false); }

broken_pipe_reported::broken_pipe_reported() { ++writes_reporting_broken_pipe; }
broken_pipe_reported::~broken_pipe_reported() { --writes_reporting_broken_pipe; }

}  // namespace leap::posix
