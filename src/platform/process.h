// What the program needs of the process it runs in: its command tail and the
// directory it keeps its list files in.
#pragma once

#include <string>

namespace leap {

struct program_location_info {
  // Where the list files live, ending with its separator ("C:\TOOLS\",
  // "/home/u/.cache/leap/"); empty when the system does not tell (then the
  // list files are in the current directory).
  std::string home_directory;
  // The program's own file name; obtained with the home directory, not used.
  std::string file_name;
};

class process {
 public:
  virtual ~process() = default;

  // The command tail: the text after the program's name, leading blanks and
  // tabs removed, inner and trailing blanks kept. May be empty.
  virtual std::string command_line() = 0;

  virtual program_location_info program_location() = 0;

  // Makes sure the home directory exists before a list file is saved there
  // (POSIX creates it with its parents; the PC has nothing to do).
  virtual void prepare_home_directory(const std::string& home_directory) = 0;
};

}  // namespace leap
