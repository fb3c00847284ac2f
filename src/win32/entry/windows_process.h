// The process on Windows: the command tail as the system keeps it, the list
// files under %LOCALAPPDATA%\leap\, the chosen directory handed to the glue
// of `leap --init cmd` (or powershell) on standard output.
#pragma once

#include <string>
#include <string_view>

#include "platform/process.h"

namespace leap::win32 {

class windows_process : public process {
 public:
  std::string command_line() override;
  program_location_info program_location() override;
  void prepare_list_folder(const std::string& list_folder) override;
  // Prints `path` and a line end on standard output, where the glue picks it
  // up; when standard output is the console (no glue reads it), the path is
  // shown with control characters escaped and standard error says how to
  // install the glue.
  void hand_over_directory(const std::string& path) override;
  // Each path on a line of its own, shown as hand_over_directory shows it.
  void print_listed_path(std::string_view path) override;
  // Nothing is held back: every path was written when it was printed.
  void finish_listing() override {}
  void hint(std::string_view line) override;
};

// The command tail of a whole command line: what follows the program's name
// (up to the first blank or tab, or within double quotes when it starts with
// one, as the C runtime reads it), leading blanks and tabs removed.
std::string command_tail(std::string_view command_line);

// The list folder: `local_app_data`\leap\ when that is set, else the
// directory of the program's file `program_file` (up to its last "\").
std::string list_directory_from(std::string_view local_app_data, std::string_view program_file);

}  // namespace leap::win32
