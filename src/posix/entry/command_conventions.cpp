/*
 * Answers help, version and --init requests before the program proper runs, giving an exit status
 * when it has dealt with the arguments and no value when the program should go on with them.
 */
#include "posix/entry/command_conventions.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "posix/entry/posix_process.h"
#include "posix/entry/shell_init.h"

namespace leap::posix {

namespace {

void print_help() {
  // The help names the directory that the current environment leads to; an empty result is shown
  // as the current directory.
  const std::string lists = list_directory_from(std::getenv("XDG_CACHE_HOME"), std::getenv("HOME"));
  std::printf(
      "Usage: leap [TEXT] [/RR]\n"
      "\n"
      "Changes to the directory whose full path contains TEXT (letters match in\n"
      "either case). With several matches a list appears: pick one with the cursor\n"
      "keys and Enter, a typed letter or F10; Esc cancels. Without TEXT every\n"
      "directory of the current drive (the mounted file system) is offered.\n"
      "\n"
      "  /RR            walk the drive again and rewrite its list, as in: leap /rr src\n"
      "  -h, --help     show this help\n"
      "  --version      show the version\n"
      "  --init SHELL   print the shell function for bash, zsh or fish\n"
      "\n"
      "The first run on a drive walks it and keeps its directories in a list file\n"
      "in %s, one per drive, named after its mount point\n"
      "(-_drive.dat for /, home_drive.dat for /home).\n"
      "\n"
      "A program cannot change the directory of the shell that started it; the\n"
      "shell function does. Add this line to your shell's start-up file:\n"
      "  ~/.bashrc                   eval \"$(leap --init bash)\"\n"
      "  ~/.zshrc                    eval \"$(leap --init zsh)\"\n"
      "  ~/.config/fish/config.fish  leap --init fish | source\n",
      lists.empty() ? "the current directory" : lists.c_str());
}

}  // namespace

std::optional<int> handle_conventions(int argc, const char* const* argv) {
  // argv[1] may be read only after this test.
  if (argc < 2) return std::nullopt;
  const std::string_view first = argv[1];
  // Help and version count only as the sole argument: `leap --help src` falls through to the last
  // return and is left to the program.
  if (argc == 2 && (first == "-h" || first == "--help")) {
    print_help();
    return 0;
  }
  if (argc == 2 && first == "--version") {
    std::printf("leap %s\n", LEAP_VERSION);
    return 0;
  }
  // Unlike the others, --init is claimed whatever follows it. The count is tested before argv[2]
  // is read, and a missing, extra or unaccepted argument gives the message on standard error and
  // status 2.
  if (first == "--init") {
    if (argc == 3 && print_shell_function(argv[2])) return 0;
    std::fprintf(stderr, "leap: --init takes one of bash, zsh or fish\n");
    return 2;
  }
  return std::nullopt;
}

}  // namespace leap::posix
