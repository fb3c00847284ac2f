// What the program needs of the process it runs in: its command tail, the
// directory it keeps its list files in, and the hand-over of the directory it
// made current to whoever started it.
#pragma once

#include <string>
#include <string_view>

namespace leap {

struct program_location_info {
  // Where the list files live, ending with its separator ("C:\TOOLS\",
  // "/home/u/.cache/leap/"); empty when the system does not tell (then the
  // list files are in the current directory).
  std::string list_folder;
};

class process {
 public:
  virtual ~process() = default;

  // The command tail: the text after the program's name, leading blanks and
  // tabs removed, inner and trailing blanks kept. May be empty.
  virtual std::string command_line() = 0;

  virtual program_location_info program_location() = 0;

  // Makes sure the list folder exists before a list file is saved there
  // (POSIX creates it with its parents; the PC has nothing to do).
  virtual void prepare_list_folder(const std::string& list_folder) = 0;

  // Called once the chooser has made `path` the current directory: carries
  // the change to whoever started the program. The PC has nothing to do (the
  // system keeps the current directory); on POSIX the shell function reads the
  // path from standard output and changes there itself.
  virtual void hand_over_directory(const std::string& path) = 0;

  // One path of a listing for scripts (`leap --list`), written to whoever
  // reads the program's output, followed by the separator the listing asked
  // for. POSIX writes it on standard output; the PC has no such listing.
  virtual void print_listed_path(std::string_view path) = 0;

  // Called after the last path of a listing: makes sure that every path has
  // reached the reader, and throws run_error when they could not be written
  // (a full disk, say), so that a script never takes a cut listing for a
  // whole one.
  virtual void finish_listing() = 0;

  // One line of advice for the user (`line` without its line end), for what
  // the run cannot say otherwise: what to do about a stale list, say. POSIX
  // and Windows first end the display's inline line (display::
  // end_inline_line: a progress line standing on the terminal is cleared),
  // so that the hint stands on a row of its own, then write it on standard
  // error, made safe for a terminal; a hint that cannot be written is lost
  // without a word and never changes the run's status or standard output.
  // The PC gives no such advice.
  virtual void hint(std::string_view line) = 0;
};

}  // namespace leap
