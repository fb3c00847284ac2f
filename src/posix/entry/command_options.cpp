#include "posix/entry/command_options.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "posix/entry/posix_process.h"
#include "posix/entry/posix_standard_output.h"
#include "posix/entry/shell_functions.h"
#include "posix/entry/shell_init.h"
#include "posix/terminal/locale_charset.h"

namespace leap::posix {

namespace {

// The arguments of argv, front to back.
class argument_words final : public command_words {
 public:
  explicit argument_words(std::vector<std::string> args) : args_(std::move(args)) {}
  bool empty() const override { return at_ == args_.size(); }
  // The view points into args_, which pop_front() leaves unchanged by moving only the index, so a
  // word taken earlier stays valid as long as this object lives.
  std::string_view front() const override { return empty() ? std::string_view{} : args_[at_]; }
  void pop_front() override {
    if (!empty()) ++at_;
  }
  // Joins the words from the current one on without consuming them.
  std::string rest() const override {
    return join_arguments(
        std::vector<std::string>(args_.begin() + static_cast<std::ptrdiff_t>(at_), args_.end()));
  }

 private:
  std::vector<std::string> args_;
  std::size_t at_ = 0;
};

// The same three names stand in kPosixRules and in the help text, so a new shell has to be added
// there too.
bool is_known_shell(std::string_view shell) {
  return shell == "bash" || shell == "zsh" || shell == "fish";
}

constexpr option_rules kPosixRules{is_known_shell, "bash, zsh or fish", {}, true};

std::string help_text() {
  const std::string lists = list_directory_from(std::getenv("XDG_CACHE_HOME"), std::getenv("HOME"));
  // Every line fits in 80 columns but the list folder's, which stands on
  // its own, whatever its length.
  return std::string(
             "Usage: leap [/RR] [TEXT]\n"
             "       leap --list [-0] [TEXT]\n"
             "       leap --update [DIR...]\n"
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
             "  --update [DIR]   walk again and rewrite the list of the file system that\n"
             "                   holds each DIR (the current directory without one), then end\n"
             "  --init SHELL     print the shell function for bash, zsh or fish\n"
             "  -h, --help       show this help\n"
             "  -V, --version    show the version\n"
             "  --               end of options: the text after it is looked for as it\n"
             "                   stands, a /rr in it too: leap -- --odd, leap -- lib/rrdtool\n"
             "\n"
             "The first run of leap alone on a file system (or of leap /rr, leap --update)\n"
             "walks it and keeps its directories in a list file, one per file system,\n"
             "named after its mount point (-_drive.dat for /, home_drive.dat for /home),\n"
             "in the folder\n"
             "  ") +
         (lists.empty() ? "the current directory" : lists) +
         "\n"
         "\n"
         "A program cannot change the directory of the shell that started it; the\n"
         "shell function does. Add the line for your shell to its start-up file, then\n"
         "open a new shell; the line loads the function at the first leap, from the\n"
         "leap on PATH then:\n" +
         startup_lines();
}

}  // namespace

command parse_command(int argc, const char* const* argv) {
  // Skips the program's name. With argc 0 there is none, and the range must stay empty rather than
  // start beyond its end.
  argument_words words(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
  return parse_command(words, kPosixRules);
}

std::optional<int> answer_without_running(const command& c) {
  const answer_texts texts{
      help_text(),
      std::string("leap ") + LEAP_VERSION + "\n",
      [](std::string_view shell) { return std::string(shell_function(shell)); },
      process_standard_output(),
      [](std::string_view line) { std::fwrite(line.data(), 1, line.size(), stderr); },
      locale_charset()};
  return answer_without_running(c, texts);
}

}  // namespace leap::posix
