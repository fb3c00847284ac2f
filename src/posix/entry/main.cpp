// The program on POSIX: the entry conventions, then one run on the real file
// system and terminal.
#include <memory>

#include "leap/leap_main.h"
#include "posix/entry/command_options.h"
#include "posix/entry/posix_process.h"
#include "posix/files/posix_file_system.h"
#include "posix/terminal/terminal_display.h"
#include "text/utf8_charset.h"
#include "window/window_layer.h"

int main(int argc, char** argv) {
  leap::posix::keep_standard_descriptors_taken();
  using leap::posix::command;
  const command c = leap::posix::parse_command(argc, argv);
  if (const auto status = leap::posix::answer_without_running(c)) return *status;

  leap::posix::posix_process proc(
      c.what == command::kind::run ? c.words : std::vector<std::string>{},
      c.nul_separated ? '\0' : '\n');
  leap::posix::posix_file_system fs([&proc](std::string_view line) { proc.hint(line); });
  const leap::utf8_charset chars;
  // The terminal outlives the window layer over it, and both end normally,
  // so that the terminal is given back as it was found.
  const std::unique_ptr<leap::display> terminal = leap::posix::open_terminal_display();
  leap::window_layer screen(*terminal);
  leap::platform p{proc, fs, chars, screen};
  switch (c.what) {
    case command::kind::update:
      return leap::run_update(p);
    case command::kind::list:
      return leap::run_list(p, leap::posix::join_arguments(c.words));
    default:
      return leap::run_leap(p);
  }
}
