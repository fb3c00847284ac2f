// The program on Windows: its own options, then one run on the real file
// system and console.
#include <memory>

#include "leap/leap_main.h"
#include "text/utf8_charset.h"
#include "window/window_layer.h"
#include "windows/console/console_display.h"
#include "windows/entry/command_options.h"
#include "windows/entry/windows_process.h"
#include "windows/files/windows_file_system.h"

int main() {
  leap::windows::windows_process proc;
  if (const auto status = leap::windows::handle_options(proc.command_line())) return *status;

  leap::windows::windows_file_system fs;
  const leap::utf8_charset chars;
  // The console outlives the window layer over it, and both end normally, so
  // that the console is given back as it was found.
  const std::unique_ptr<leap::display> console = leap::windows::open_console_display();
  leap::window_layer screen(*console);
  leap::platform p{proc, fs, chars, screen};
  return leap::run_leap(p);
}
