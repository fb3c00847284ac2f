// The real screen and keyboard on Windows: the console (CONOUT$ and CONIN$,
// so that standard output stays free for the chosen path).
//
// With no window open, text goes to the console at its cursor, as a PC
// program writes at the cursor, and the console scrolls it as usual
// (progress lines coalesced and kept to their row, window/inline_output.h); the
// attribute of any cell can be read back. Opening the first window reads the
// visible part of the console back into the window grid, so that the screen
// beneath a window is saved and restored as on the PC; windows are drawn
// with WriteConsoleOutputW, a row wherever it changed. Keys come from
// ReadConsoleInputW as the PC's codes (console_keys.h). The console is given
// back as it was found at the end, and on Ctrl-C or Ctrl-Break.
//
// Without a console the screen is 0 x 0 (no window can open) and inline text
// goes to standard error, of the progress lines only the last.
//
// Keep the display alive longer than the window layer over it.
#pragma once

#include <memory>

#include "window/display.h"

namespace leap::win32 {

std::unique_ptr<display> open_console_display();

}  // namespace leap::win32
