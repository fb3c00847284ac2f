#include "posix/entry/command_options.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "posix/entry/posix_process.h"
#include "posix/entry/shell_init.h"
#include "text/terminal_safe.h"
#include "text/utf8_charset.h"

namespace leap::posix {

namespace {

constexpr std::string_view kEndOfOptions = "--";

bool is_option(std::string_view word) {
  return word.starts_with("--") || word == "-h" || word == "-V";
}

bool is_known_shell(std::string_view shell) {
  return shell == "bash" || shell == "zsh" || shell == "fish";
}

command of_kind(command::kind what) {
  command c;
  c.what = what;
  return c;
}

command misuse(std::string complaint) {
  command c = of_kind(command::kind::misuse);
  c.complaint = std::move(complaint);
  return c;
}

command unknown_option(const std::string& word) {
  return misuse("unknown option " + word + " (leap -- " + word + " searches for it)");
}

// An option that the program knows, in a place where it does not belong.
command misplaced_option(const std::string& word) {
  if (word.starts_with("--") && word != "--help" && word != "--version" && word != "--init" &&
      word != "--update" && word != "--list") {
    return unknown_option(word);
  }
  return misuse(
      word + " must be the first argument (leap -- TEXT searches for a text that begins with -)");
}

// Words of search text from `at` on: "--" ends the options, after it every
// word is text; before it an option has no place.
command text_words(const std::vector<std::string>& args, std::size_t at, command c) {
  for (; at < args.size(); ++at) {
    if (args[at] == kEndOfOptions) {
      c.words.insert(c.words.end(), args.begin() + static_cast<std::ptrdiff_t>(at) + 1, args.end());
      return c;
    }
    if (is_option(args[at])) return misplaced_option(args[at]);
    c.words.push_back(args[at]);
  }
  return c;
}

// An option that stands alone.
command alone(const std::vector<std::string>& args, command::kind what) {
  if (args.size() != 1) return misuse(args[0] + " takes no other arguments");
  return of_kind(what);
}

command parse_option(const std::vector<std::string>& args) {
  const std::string& option = args[0];
  if (option == "-h" || option == "--help") return alone(args, command::kind::help);
  if (option == "-V" || option == "--version") return alone(args, command::kind::version);
  if (option == "--update") return alone(args, command::kind::update);
  if (option == "--init") {
    if (args.size() != 2 || !is_known_shell(args[1])) {
      return misuse("--init takes one of bash, zsh or fish");
    }
    command init = of_kind(command::kind::init);
    init.words = {args[1]};
    return init;
  }
  if (option == "--list") {
    const bool nul = args.size() > 1 && args[1] == "-0";
    command list = of_kind(command::kind::list);
    list.nul_separated = nul;
    return text_words(args, nul ? 2 : 1, std::move(list));
  }
  return unknown_option(option);
}

void print_help() {
  const std::string lists = list_directory_from(std::getenv("XDG_CACHE_HOME"), std::getenv("HOME"));
  std::printf(
      "Usage: leap [TEXT] [/RR]\n"
      "       leap --list [-0] [TEXT]\n"
      "       leap --update\n"
      "\n"
      "Changes to the directory whose full path contains TEXT (letters match in\n"
      "either case). With several matches a list appears: pick one with the cursor\n"
      "keys and Enter, a typed letter or F10; Esc cancels. Without TEXT every\n"
      "directory of the file system that holds the current directory is offered.\n"
      "\n"
      "  /RR              walk the file system again and rewrite its list, as in:\n"
      "                   leap /rr src\n"
      "  --list [TEXT]    print the listed directories that contain TEXT (all\n"
      "                   without it), one per line; with -0 ended by NUL bytes\n"
      "  --update         walk the file system again and rewrite its list, then end\n"
      "  --init SHELL     print the shell function for bash, zsh or fish\n"
      "  -h, --help       show this help\n"
      "  -V, --version    show the version\n"
      "  --               end of options: leap -- --odd looks for \"--odd\"\n"
      "\n"
      "The first run on a file system walks it and keeps its directories in a list\n"
      "file in %s, one per file system, named after its mount point\n"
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

command parse_command(int argc, const char* const* argv) {
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  if (!args.empty() && args[0] != kEndOfOptions && is_option(args[0])) return parse_option(args);
  return text_words(args, 0, of_kind(command::kind::run));
}

std::optional<int> answer_without_running(const command& c) {
  switch (c.what) {
    case command::kind::help:
      print_help();
      return std::fflush(stdout) == 0 ? 0 : 1;
    case command::kind::version:
      std::printf("leap %s\n", LEAP_VERSION);
      return std::fflush(stdout) == 0 ? 0 : 1;
    case command::kind::init:
      return print_shell_function(c.words.at(0)) ? 0 : 1;
    case command::kind::misuse:
      // It quotes what was typed, which may hold any byte.
      std::fprintf(stderr, "leap: %s\n", terminal_safe(c.complaint, utf8_charset()).c_str());
      return 2;
    case command::kind::run:
    case command::kind::update:
    case command::kind::list:
      break;
  }
  return std::nullopt;
}

}  // namespace leap::posix
