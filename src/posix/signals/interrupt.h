// What happens when a signal ends a run: Ctrl-C or SIGINT, SIGTERM, SIGHUP,
// the terminal hanging up while keys are read, and every other signal whose
// default action ends the process (Ctrl-\ or SIGQUIT, SIGPIPE, SIGUSR1,
// SIGUSR2, SIGALRM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, and the system's
// own: system_signals.h). The terminal is given back as it was found (the
// walk's progress line cleared, if one stands; a terminal whose output is
// stopped with Ctrl-S is waited for a bounded time only), the temporary file
// of a list file save under way is removed (set_file_to_remove_on_interrupt),
// nothing else is written, and
// the process ends by the signal itself, so that the shell sees an
// interrupted run: exit status 128 + the signal number (130 for Ctrl-C),
// and a script stops there. A fault (SIGSEGV, SIGBUS, SIGFPE, SIGILL,
// SIGABRT, SIGTRAP, SIGSYS) gives the terminal back too, then ends by the
// signal in the same way, its core dump kept. An ending signal that arrives
// on another thread (a walk's worker) is passed on to the thread that
// installed the handlers, which writes to the terminal, so that nothing it
// was writing lands after the terminal was given back.
//
// Around a suspension (Ctrl-Z) the terminal is given back, and after the
// run is continued it is taken again only once the run's process group is
// the terminal's foreground group: a run continued in the background (bg)
// stops again, as a background job that wants the terminal does, until it
// is brought to the foreground.
#pragma once

#include <string_view>

namespace leap::posix {

// Installs the handlers. Called by open_terminal_display(); safe to call
// more than once. A signal the program was started with ignored (nohup)
// stays ignored.
void install_interrupt_handlers();

// Ends the run as an interrupt by `signal_number` would (the terminal
// restored, a save's temporary file removed, ended by that signal: exit
// status 128 + signal_number).
[[noreturn]] void end_as_interrupted(int signal_number);

// The file an ending signal removes before the run ends: the temporary file
// of a list file save under way, from when it has a name until it is renamed
// or removed. The handlers keep its name in storage of their own (so that
// they neither allocate nor read a string being changed); a name longer
// than that holds is not kept, and the save still removes its file on every
// other way out.
void set_file_to_remove_on_interrupt(std::string_view name);
void clear_file_to_remove_on_interrupt();

// While one lives, a write to a pipe that nobody reads fails with EPIPE, for
// its caller to report, instead of ending the run with SIGPIPE. A SIGPIPE
// sent by another process at any other time ends the run as above.
class broken_pipe_reported {
 public:
  broken_pipe_reported();
  ~broken_pipe_reported();
  broken_pipe_reported(const broken_pipe_reported&) = delete;
  broken_pipe_reported& operator=(const broken_pipe_reported&) = delete;
};

}  // namespace leap::posix
