// The program on Windows: its options, then one run on the real file system
// and console.
#include <memory>

#include "run/command_options.h"
#include "text/utf8_charset.h"
#include "win32/console/console_display.h"
#include "win32/entry/command_options.h"
#include "win32/entry/windows_process.h"
#include "win32/files/windows_file_system.h"
#include "window/window_layer.h"

int main() {
  const leap::command c = leap::win32::parse_command(leap::win32::program_command_tail());
  if (const auto status = leap::win32::answer_without_running(c)) return *status;

  leap::win32::windows_process proc(c.nul_separated ? '\0' : '\n');
  leap::win32::windows_file_system fs;
  const leap::utf8_charset chars;
  // The console outlives the window layer over it, and both end normally, so
  // that the console is given back as it was found.
  const std::unique_ptr<leap::display> console = leap::win32::open_console_display();
  proc.write_hints_below(console.get());
  leap::window_layer screen(*console);
  leap::platform p{proc, fs, chars, screen};
  return leap::run_command(p, c);
}
