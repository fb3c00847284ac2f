// What happens when a run is interrupted: Ctrl-C or SIGINT, SIGTERM, SIGHUP,
// or the terminal hanging up while keys are read. The terminal is given back
// as it was found, registered files are removed, nothing else is written,
// and the process exits with 130, 143 or 129.
#pragma once

#include <string>

namespace leap::posix {

// While it lives, an interrupt removes the file at `path` (a temporary file
// being written, so that a Ctrl-C during a save leaves nothing behind). Up to
// 8 can be registered at once; a ninth is not removed on interrupt.
class remove_on_interrupt {
 public:
  explicit remove_on_interrupt(std::string path);
  ~remove_on_interrupt();
  remove_on_interrupt(const remove_on_interrupt&) = delete;
  remove_on_interrupt& operator=(const remove_on_interrupt&) = delete;

 private:
  std::string path_;
  int slot_;
};

// Installs the handlers for SIGINT, SIGTERM, SIGHUP (and, for a terminal,
// SIGTSTP, SIGCONT and SIGWINCH). Called by open_terminal_display(); safe to
// call more than once.
void install_interrupt_handlers();

// Ends the run as an interrupt by `signal_number` would (the terminal
// restored, registered files removed, exit status 128 + signal_number).
[[noreturn]] void end_as_interrupted(int signal_number);

}  // namespace leap::posix
