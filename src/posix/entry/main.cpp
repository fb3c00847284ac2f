// The program on POSIX: the command-line conventions, then one run on the
// real file system and terminal.
#include <memory>

#include "leap/leap_main.h"
#include "posix/entry/command_conventions.h"
#include "posix/entry/posix_process.h"
#include "posix/files/posix_file_system.h"
#include "posix/terminal/terminal_display.h"
#include "text/utf8_charset.h"
#include "window/window_layer.h"

int main(int argc, char** argv) {
  if (const auto status = leap::posix::handle_conventions(argc, argv)) return *status;

  leap::posix::posix_process proc(argc, argv);
  leap::posix::posix_file_system fs;
  const leap::utf8_charset chars;
  // The terminal outlives the window layer over it, and both end normally,
  // so that the terminal is given back as it was found.
  const std::unique_ptr<leap::display> terminal = leap::posix::open_terminal_display();
  leap::window_layer screen(*terminal);
  leap::platform p{proc, fs, chars, screen};
  return leap::run_leap(p);
}
