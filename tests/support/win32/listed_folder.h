// A temporary folder of real directories and the drive's list file naming
// them, in a list folder of its own, for tests that run leap.exe (directly,
// or through cmd and its glue) as a user of the command prompt would.
#pragma once

#include <string>
#include <vector>

#include "support/win32/temp_folder.h"

namespace leap::test_support {

// The folder of the leap.exe under test: the build's top folder, above the
// tests' own.
std::wstring program_folder();

struct program_result {
  unsigned long status = 255;
  std::string out;  // standard output, as written
  std::string err;  // standard error
};

class listed_folder {
 public:
  // Makes each of `relative_dirs` below a new temporary folder, in order, and
  // the drive's list file naming them (the folder's own path not among them),
  // under lists\leap\; and bin\leap.cmd, the cmd glue.
  explicit listed_folder(const std::vector<std::string>& relative_dirs);

  const std::string& path() const { return top_.path(); }
  std::string operator/(const std::string& relative) const { return top_ / relative; }
  // The drive's list file.
  std::string list_file() const;

  // Runs `command_line` started in the folder, with LOCALAPPDATA naming the
  // list folder and PATH holding bin\ (the glue), then leap.exe's folder,
  // then the system's; standard output and error go to files read back.
  program_result run(const std::string& command_line) const;
  // Runs `batch` (cmd lines, after "@echo off") in cmd.exe the same way.
  program_result run_batch(const std::string& batch) const;

 private:
  temp_folder top_;
};

}  // namespace leap::test_support
