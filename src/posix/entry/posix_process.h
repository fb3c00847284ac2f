// The process on POSIX: the command tail from argv, the list files in the
// user's list folder, the chosen directory handed to the shell function.
#pragma once

#include <string>
#include <vector>

#include "platform/process.h"
#include "window/display.h"

namespace leap::posix {

class posix_process : public process {
 public:
  // `command_line` is what the options left for the run's dispatch
  // (command_options.h); `list_end` ends each path of print_listed_path: a
  // newline, or a NUL byte for `leap --list -0`.
  explicit posix_process(std::string command_line, char list_end = '\n');
  posix_process(int argc, const char* const* argv);
  std::string command_line() override;
  program_location_info program_location() override;
  // Makes the missing directories of `list_folder`, but below an existing
  // HOME only: a HOME that does not exist is 7003 naming it. The folder and
  // those above it must be out of other users' reach (trusted_folder.h),
  // or the run ends with 7005 before anything is made.
  void prepare_list_folder(const std::string& list_folder) override;
  // Prints `path` and a newline on standard output, where the shell function
  // (shell_init.h) picks it up, always as an absolute path (a path that is
  // not absolute, from a hand-written list, as the current directory's, which
  // it has just become), so that cd never takes it for "-", a stack entry or
  // a name to look up in CDPATH; when standard output is a terminal, so that no
  // function reads it, the path with its control characters shown escaped,
  // and on standard error how to install the function. A failed write is
  // the rule of leap/unwritten_output.h: the shell would not change
  // directory, so the run must not end with 0.
  void hand_over_directory(const std::string& path) override;
  // The path as it stands, then the list end; on a terminal with its control
  // characters shown escaped.
  void print_listed_path(std::string_view path) override;
  // Flushes standard output, by the same rule: a reader that has gone
  // (`leap --list | head`) ends the run quietly, as SIGPIPE does.
  void finish_listing() override;
  // On standard error, after the inline line of the display given to
  // write_hints_below is ended; advice that cannot be delivered does not
  // fail the run.
  void hint(std::string_view line) override;
  // The display whose inline line (a progress line) a hint ends first; null
  // for none. It must outlive every hint.
  void write_hints_below(display* screen) { screen_ = screen; }

 private:
  std::string command_line_;
  char list_end_;
  display* screen_ = nullptr;
};

// The words joined by single blanks, leading blanks and tabs removed.
std::string join_arguments(const std::vector<std::string>& words);
std::string join_arguments(int argc, const char* const* argv);

// Opens /dev/null in place of a closed standard input, output or error, so
// that no file the run opens later (the terminal, a list file) takes that
// number and gets text meant for it. Called first thing in main.
void keep_standard_descriptors_taken();

// $XDG_CACHE_HOME/leap/ when that is absolute, else $HOME/.cache/leap/, else
// empty (the current directory).
std::string list_directory_from(const char* xdg_cache_home, const char* home);

// HOME, without a trailing "/", when the list folder is made below it
// (XDG_CACHE_HOME not absolute); empty otherwise. It must exist already.
std::string home_below(const char* xdg_cache_home, const char* home);

}  // namespace leap::posix
