// The program on POSIX: the entry conventions, then one run on the real file
// system and terminal.
#include <memory>

#include "posix/entry/command_options.h"
#include "posix/entry/posix_process.h"
#include "posix/files/posix_file_system.h"
#include "posix/terminal/locale_charset.h"
#include "posix/terminal/terminal_display.h"
#include "run/command_options.h"
#include "window/window_layer.h"

int main(int argc, char** argv) {
  leap::posix::keep_standard_descriptors_taken();
  using leap::command;
  const command c = leap::posix::parse_command(argc, argv);
  if (const auto status = leap::posix::answer_without_running(c)) return *status;

  // Only a command line for the dispatch reaches the process: a literal
  // text and the text of --list go to the run itself.
  const bool dispatched = c.what == command::kind::run && !c.literal;
  leap::posix::posix_process proc(dispatched ? c.text : std::string{},
                                  c.nul_separated ? '\0' : '\n');
  leap::posix::posix_file_system fs([&proc](std::string_view line) { proc.hint(line); });
  // Made terminal-safe as the locale says the terminal shows text.
  const leap::charset& chars = leap::posix::locale_charset();
  // The terminal outlives the window layer over it, and both end normally,
  // so that the terminal is given back as it was found.
  const std::unique_ptr<leap::display> terminal = leap::posix::open_terminal_display();
  proc.write_hints_below(terminal.get());
  leap::window_layer screen(*terminal);
  leap::platform p{proc, fs, chars, screen};
  return leap::run_command(p, c);
}
