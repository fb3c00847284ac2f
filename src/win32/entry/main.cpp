// The program on Windows: its own options, then one run on the real file
// system and console.
#include <memory>

#include "leap/leap_main.h"
#include "text/utf8_charset.h"
#include "win32/console/console_display.h"
#include "win32/entry/command_options.h"
#include "win32/entry/windows_process.h"
#include "win32/files/windows_file_system.h"
#include "window/window_layer.h"

int main() {
  leap::win32::windows_process proc;
  if (const auto status = leap::win32::handle_options(proc.command_line())) return *status;

  leap::win32::windows_file_system fs;
  const leap::utf8_charset chars;
  // The console outlives the window layer over it, and both end normally, so
  // that the console is given back as it was found.
  const std::unique_ptr<leap::display> console = leap::win32::open_console_display();
  leap::window_layer screen(*console);
  leap::platform p{proc, fs, chars, screen};
  return leap::run_leap(p);
}
