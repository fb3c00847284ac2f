// The process on POSIX: the command tail from argv, the list files in the
// user's cache directory, the chosen directory handed to the shell function.
#pragma once

#include "platform/process.h"

namespace leap::posix {

class posix_process : public process {
 public:
  posix_process(int argc, const char* const* argv);
  std::string command_line() override;
  program_location_info program_location() override;
  void prepare_home_directory(const std::string& home_directory) override;
  // Prints `path` and a newline on standard output, where the shell function
  // (shell_init.h) picks it up; when standard output is a terminal, so that no
  // function reads it, also says on standard error how to install one.
  void hand_over_directory(const std::string& path) override;
  void hint(std::string_view line) override;

 private:
  static void hint_line(std::string_view text);

  int argc_;
  const char* const* argv_;
};

// Opens /dev/null in place of a closed standard input, output or error, so
// that no file the run opens later (the terminal, a list file) takes that
// number and gets text meant for it. Called first thing in main.
void keep_standard_descriptors_taken();

// The arguments joined by single blanks, leading blanks and tabs removed.
std::string join_arguments(int argc, const char* const* argv);

// $XDG_CACHE_HOME/leap/ when that is absolute, else $HOME/.cache/leap/, else
// empty (the current directory).
std::string list_directory_from(const char* xdg_cache_home, const char* home);

// HOME, without a trailing "/", when the list directory is made below it
// (XDG_CACHE_HOME not absolute); empty otherwise. It must exist already.
std::string home_below(const char* xdg_cache_home, const char* home);

}  // namespace leap::posix
