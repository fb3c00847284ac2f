// Ctrl-C, Ctrl-Break and the console window closing, through the console
// control handler (which the system runs on a thread of its own): the
// console is given back as it was found, the temporary file of a list file
// save under way is removed, nothing else is written, and the process ends
// with STATUS_CONTROL_C_EXIT (0xC000013A), as Windows programs ended by
// Ctrl-C do.
#pragma once

#include <functional>

namespace leap::win32 {

// Installs the handler; safe to call more than once.
void install_control_handler();

// What gives the console back; the display sets it while it has changed the
// console, and clears it (null) when it has given it back itself.
void set_console_restorer(std::function<void()> restore);

}  // namespace leap::win32
