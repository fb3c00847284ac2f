// The POSIX conventions at the entry, checked before the command line is
// handed on to the run: which arguments are options of the program, and
// which are the search text.
//
// Every argument beginning with "--" is an option (--help, --version,
// --init SHELL, --update, --list [-0] [TEXT]), as are -h and -V; "--" alone
// ends the options and what follows is search text. A word beginning with a
// single "-" is search text ("-dev" finds "linux-dev"), and so is everything
// else, "/RR" included. An option goes first and takes only what it says:
// anything else is misuse, which ends the run with status 2.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace leap::posix {

struct command {
  enum class kind { run, help, version, init, update, list, misuse };
  kind what = kind::run;
  // run: the words of the command line; list: the words of TEXT; init: the shell.
  std::vector<std::string> words;
  bool nul_separated = false;  // list: -0
  std::string complaint;       // misuse: the one line saying why, without "leap: "
};

command parse_command(int argc, const char* const* argv);

// Carries out help, version, init and misuse (their text on standard output,
// a complaint on standard error) and gives the exit status; none for the
// commands that run on the platform (run, update, list).
std::optional<int> answer_without_running(const command& c);

}  // namespace leap::posix
