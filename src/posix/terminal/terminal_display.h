// The real screen and keyboard: the controlling terminal, /dev/tty, so that
// standard output stays free for the chosen path.
//
// With no window open, text goes inline at the terminal's cursor, and
// nothing is cleared. Windows are drawn on the terminal's alternate screen,
// which the terminal restores when the last window closes. Keys are read in
// raw mode and turned into the PC's codes. The terminal is given back as it
// was found, with no progress line left standing, at the end, on an error
// report, on Ctrl-C, SIGTERM, SIGHUP and every other ending signal, and
// around a suspension (Ctrl-Z).
//
// Without a terminal the screen is 0 x 0 (no window can open) and inline
// text goes to standard error.
//
// Use: keep the display alive longer than the window layer over it,
//
//   std::unique_ptr<leap::display> terminal = leap::posix::open_terminal_display();
//   leap::window_layer screen(*terminal);
//
// and let both be destroyed normally (return from main, not std::exit) so
// the terminal is restored.
#pragma once

#include <memory>

#include "window/display.h"

namespace leap::posix {

std::unique_ptr<display> open_terminal_display();

}  // namespace leap::posix
