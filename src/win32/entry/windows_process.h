// The process on Windows: the command tail as the system keeps it, the list
// files under %LOCALAPPDATA%\leap\, the chosen directory handed to the glue
// of `leap --init cmd` (or powershell) on standard output.
#pragma once

#include <string>
#include <string_view>

#include "platform/process.h"
#include "window/display.h"

namespace leap::win32 {

class windows_process : public process {
 public:
  // `list_end` ends each path of print_listed_path: a line end (CR LF, as
  // Windows ends lines) for '\n', or a NUL character for `leap --list -0`.
  explicit windows_process(char list_end = '\n');
  // program_command_tail().
  std::string command_line() override;
  program_location_info program_location() override;
  void prepare_list_folder(const std::string& list_folder) override;
  // Prints `path` and a line end on standard output, where the glue picks it
  // up; when standard output is the console (no glue reads it), the path is
  // shown with control characters escaped and standard error says how to
  // install the glue.
  void hand_over_directory(const std::string& path) override;
  // The path as it stands, then the list end, for whoever reads standard
  // output; held back and written in large pieces. On the console each path
  // is shown on a line of its own as hand_over_directory shows it.
  void print_listed_path(std::string_view path) override;
  // Writes what is held back, by the rule of leap/unwritten_output.h: a
  // write that fails is 7000 plus its code (7031 on a full disk), a reader
  // that has gone a quiet end with 141.
  void finish_listing() override;
  // On standard error, after the inline line of the display given to
  // write_hints_below is ended.
  void hint(std::string_view line) override;
  // The display whose inline line (a progress line) a hint ends first; null
  // for none. It must outlive every hint.
  void write_hints_below(display* screen) { screen_ = screen; }

 private:
  std::string list_end_;
  display* screen_ = nullptr;
  bool console_output_;
  std::string listed_;  // paths printed but not yet written
};

// The command tail of this process (its command line from GetCommandLineW).
std::string program_command_tail();

// The command tail of a whole command line: what follows the program's name
// (up to the first blank or tab, or within double quotes when it starts with
// one, as the C runtime reads it), leading blanks and tabs removed.
std::string command_tail(std::string_view command_line);

// The list folder: `local_app_data`\leap\ when that is set, else the
// directory of the program's file `program_file` (up to its last "\").
std::string list_directory_from(std::string_view local_app_data, std::string_view program_file);

}  // namespace leap::win32
