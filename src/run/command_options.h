// The options of the program on a real system, read before the command
// line is handed on to the run: which words are options, which are the
// search text, and what misuse is. POSIX reads them from the arguments the
// shell split, Windows from the words of its command tail; the rule is this
// one.
//
// The first word may be an option: --help (or -h), --version (or -V),
// --init SHELL, --update [DIR...] (DIRs only where the shell split the
// words), --list [-0] [TEXT], and on Windows /? for help;
// any other word beginning with "--" is an unknown option. "--" ends the
// options: the text after it is looked for as it stands, a "/RR" in it
// included. A word beginning with a single "-" is search text ("-dev"
// finds "linux-dev"), and so is everything else: it goes to the run's
// dispatch unchanged, "/RR" included. An option takes only what it says:
// anything else is misuse, which ends the run with status 2 and one line
// saying why. Where the words are a command tail as it stands (Windows),
// the text of --list and the text after "--" leave out the tail's trailing
// blanks and tabs (cmd keeps the blank before a ">" or "|"); the dispatch
// gets the tail unchanged.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace leap {

struct command {
  enum class kind { run, help, version, init, update, list, misuse };
  kind what = kind::run;
  // run: the command line for the dispatch, or the text after "--";
  // list: TEXT; init: the shell.
  std::string text;
  // run: `text` came after "--" and is looked for as it stands.
  bool literal = false;
  bool nul_separated = false;  // list: -0
  // update: the directories whose file systems to walk, in the order given;
  // none for the current directory's.
  std::vector<std::string> directories;
  std::string complaint;  // misuse: the one line saying why, without "leap: "
};

// The words of a command line, front to back, as a platform's entry takes
// them apart.
class command_words {
 public:
  virtual ~command_words() = default;
  virtual bool empty() const = 0;
  // The word at the front; empty when none is left.
  virtual std::string_view front() const = 0;
  virtual void pop_front() = 0;
  // What is left, as one text: the words joined by single blanks where the
  // shell split them (POSIX), the rest of the command tail as it stands
  // (Windows); leading blanks and tabs removed.
  virtual std::string rest() const = 0;
};

// What the options of a platform differ in.
struct option_rules {
  // The shells --init prints the glue of, and how the complaint names them
  // ("bash, zsh or fish").
  bool (*knows_shell)(std::string_view shell);
  std::string_view shells;
  // A word that asks for help besides -h and --help ("/?" on Windows); none
  // when empty.
  std::string_view help_word;
  // Whether the words are arguments the shell split (POSIX): then an option
  // among the words of a text is a mistake, and "--" among them ends the
  // options. Otherwise (Windows) the text is the rest of the command tail as
  // it stands.
  bool words_are_arguments;
};

command parse_command(command_words& words, const option_rules& rules);

// What a platform answers help, version and init with, and where.
struct answer_texts {
  std::string help;
  std::string version;  // "leap 1.2.3\n"
  // The glue `--init SHELL` prints, for a shell the options know.
  std::string (*glue)(std::string_view shell);
  standard_output& out;
  // Writes one line (its line end included) on standard error.
  void (*complain)(std::string_view line);
  // The rule that makes the complaint, which quotes what was typed, safe.
  const charset& chars;
};

// Carries out help, version, init (their text on standard output, by the
// rule of leap/unwritten_output.h) and misuse (one line on standard error,
// status 2), and gives the exit status; none for the commands that run on
// the platform (run, update, list).
std::optional<int> answer_without_running(const command& c, const answer_texts& texts);

// Runs a command of the kinds that run on the platform (run, update, list;
// the others are answered without one) inside the one error report, and
// gives the exit status.
int run_command(platform& p, const command& c);

}  // namespace leap
