#include "win32/entry/command_options.h"

#include <windows.h>

#include <algorithm>
#include <string>

#include "text/utf8_charset.h"
#include "win32/console/console_output.h"
#include "win32/entry/shell_init.h"
#include "win32/entry/windows_standard_output.h"

namespace leap::win32 {

namespace {

// Every line within 80 columns, the width of a console.
constexpr std::string_view kHelp =
    "Usage: leap [/RR] [TEXT]\n"
    "       leap --list [-0] [TEXT]\n"
    "       leap --update\n"
    "\n"
    "Changes to the directory whose full path contains TEXT (letters match in\n"
    "either case). With several matches a list appears: pick one with the cursor\n"
    "keys and Enter, a typed letter or F10; Esc cancels. Without TEXT every\n"
    "directory of the current drive is offered.\n"
    "\n"
    "  /RR              walk the drive again and rewrite its list, as in:\n"
    "                   leap /rr src\n"
    "  --list [TEXT]    print the listed directories that contain TEXT (all\n"
    "                   without it), one per line; with -0 ended by NUL characters\n"
    "  --update         walk the drive again and rewrite its list, then end\n"
    "  --init SHELL     print the glue for cmd or powershell\n"
    "  -h, --help, /?   show this help\n"
    "  -V, --version    show the version\n"
    "  --               end of options: the text after it is looked for as it\n"
    "                   stands, a /rr in it too: leap -- --odd\n"
    "\n"
    "The first run on a drive walks it and keeps its directories in a list file\n"
    "in %LOCALAPPDATA%\\leap\\, one per drive (C_drive.dat for drive C).\n"
    "\n"
    "A program cannot change the directory of the command prompt that started\n"
    "it; the glue does:\n"
    "  PowerShell  add this line to $PROFILE:\n"
    "              Invoke-Expression (& leap.exe --init powershell | Out-String)\n"
    "  cmd         leap --init cmd > leap.cmd, in a folder before leap.exe's on PATH\n";

// The words of a command tail, split at blanks and tabs; what is left after
// them is the tail itself from there on.
class tail_words final : public command_words {
 public:
  // Keeps a view, so the tail's characters must outlive this object. From here on at_ is either at
  // the first character of a word or at the end, which is what makes empty() a plain comparison.
  explicit tail_words(std::string_view tail) : tail_(tail) { skip_blanks(); }
  bool empty() const override { return at_ == tail_.size(); }
  std::string_view front() const override { return tail_.substr(at_, word_end() - at_); }
  // For "--list -0 src" at_ goes from 0 to 7 and then to 10, so that rest() gives "-0 src" and
  // then "src".
  void pop_front() override {
    at_ = word_end();
    skip_blanks();
  }
  // Blanks inside and at the end of the remainder are kept; only those before it have been
  // skipped.
  std::string rest() const override { return std::string(tail_.substr(at_)); }

 private:
  // With no further blank the search gives npos, which min turns into the tail's size; at_
  // therefore never passes the end and substr cannot throw.
  std::size_t word_end() const { return std::min(tail_.find_first_of(" \t", at_), tail_.size()); }
  void skip_blanks() { at_ = std::min(tail_.find_first_not_of(" \t", at_), tail_.size()); }

  std::string_view tail_;
  std::size_t at_ = 0;
};

// Asks for the glue itself instead of keeping a list of names, so the shells accepted here are the
// ones print_shell_function can print.
bool has_glue(std::string_view shell) { return !shell_glue(shell).empty(); }

constexpr option_rules kWindowsRules{has_glue, "cmd or powershell", "/?", false};

}  // namespace

std::string_view help_text() { return kHelp; }

command parse_command(std::string_view command_tail) {
  tail_words words(command_tail);
  // The two-argument overload for any command_words, not a recursion.
  return parse_command(words, kWindowsRules);
}

std::optional<int> answer_without_running(const command& c) {
  static const utf8_charset chars;  // the console shows every character
  const answer_texts texts{std::string(kHelp),
                           std::string("leap ") + LEAP_VERSION + "\n",
                           shell_glue,
                           process_standard_output(),
                           [](std::string_view line) { write_text(STD_ERROR_HANDLE, line); },
                           chars};
  return answer_without_running(c, texts);
}

}  // namespace leap::win32
