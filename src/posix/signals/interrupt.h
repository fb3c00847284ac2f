// What happens when a run is interrupted: Ctrl-C or SIGINT, SIGTERM, SIGHUP,
// or the terminal hanging up while keys are read. The terminal is given back
// as it was found, the temporary file of a list file save under way is
// removed (pending_temporary_file(), atomic_file.h), nothing else is
// written, and the process exits with 130, 143 or 129.
#pragma once

namespace leap::posix {

// Installs the handlers for SIGINT, SIGTERM, SIGHUP (and, for a terminal,
// SIGTSTP, SIGCONT and SIGWINCH). Called by open_terminal_display(); safe to
// call more than once.
void install_interrupt_handlers();

// Ends the run as an interrupt by `signal_number` would (the terminal
// restored, a save's temporary file removed, exit status 128 + signal_number).
[[noreturn]] void end_as_interrupted(int signal_number);

}  // namespace leap::posix
