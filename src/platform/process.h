// What the program needs of the process it runs in: its command tail, the
// directory it keeps its list files in, and the hand-over of the directory it
// made current to whoever started it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace leap {

// How a write to standard output failed, as the backend met it. What the
// program does then is one rule for every platform (leap/unwritten_output.h):
// a reader gone ends the run with 141; any other failure is 7000 plus
// `dos_code`, or status 1 for help, version and init.
struct output_failure {
  // The reader went away: a pipe that nobody reads any more (POSIX: EPIPE;
  // Windows: ERROR_BROKEN_PIPE, ERROR_NO_DATA or ERROR_PIPE_NOT_CONNECTED).
  bool reader_gone = false;
  // Any other failure: the MS-DOS code of the system's error, mapped as for
  // any other call (a full disk, ENOSPC or ERROR_DISK_FULL, is 31, general
  // failure: standard output is no list file, so never the list file's
  // disk-full error 1112), and the system's own words for it.
  int dos_code = 0;
  std::string reason;
};

// The process's standard output, as each backend writes it: bytes in, and
// the failure that stopped them out. On a console (Windows) the text goes
// through the console's own way.
class standard_output {
 public:
  virtual ~standard_output() = default;
  // Writes `bytes`, or holds them to be sent with later ones: none when
  // they were written or held; a failure met on the way otherwise (a write
  // of bytes held before among them).
  virtual std::optional<output_failure> write(std::string_view bytes) = 0;
  // Sends every byte held: none once all have reached the reader.
  virtual std::optional<output_failure> flush() = 0;
  // Ends the run as a pipeline whose reader went away ends it: nothing else
  // written, the terminal given back, exit status 141 (POSIX: by SIGPIPE
  // itself, as a shell expects).
  [[noreturn]] virtual void end_for_reader_gone() = 0;
};

struct program_location_info {
  // Where the list files live, ending with its separator ("C:\TOOLS\",
  // "/home/u/.cache/leap/"); empty when the system does not tell (then the
  // list files are in the current directory).
  std::string list_folder;
};

class process {
 public:
  virtual ~process() = default;

  // The command tail for the dispatch: the text after the program's name,
  // leading blanks and tabs removed, inner and trailing blanks kept. May be
  // empty. (The text of `--list TEXT` and the text after `--` are read by the
  // options, leap/command_options.h, from the words of the tail; on Windows,
  // where that is the tail as it stands, they leave out its trailing blanks
  // and tabs too, since cmd keeps the blank before a `>` or `|`.)
  virtual std::string command_line() = 0;

  virtual program_location_info program_location() = 0;

  // Makes sure the list folder exists before a list file is saved there
  // (POSIX creates it with its parents; the PC has nothing to do).
  virtual void prepare_list_folder(const std::string& list_folder) = 0;

  // Called once the chooser has made `path` the current directory: carries
  // the change to whoever started the program. The PC has nothing to do (the
  // system keeps the current directory); on POSIX and Windows the shell
  // function (the glue) reads the path from standard output and changes
  // there itself. A path that cannot be written is the rule of
  // leap/unwritten_output.h in change_directory: a reader gone ends the run
  // with 141; any other failure, a full disk included, throws run_error 7000
  // plus the system's code (7031 for a full disk, never 1112), so that the
  // caller never believes the directory was handed over.
  virtual void hand_over_directory(const std::string& path) = 0;

  // One path of a listing for scripts (`leap --list`), written to whoever
  // reads the program's output, followed by the separator the listing asked
  // for. POSIX and Windows write it on standard output (perhaps held back,
  // to be written with later paths); the PC has no such listing. A write
  // that fails is the same rule as for hand_over_directory, in print_list.
  virtual void print_listed_path(std::string_view path) = 0;

  // Called after the last path of a listing: makes sure that every path has
  // reached the reader, by the same rule in print_list, so that a script
  // never takes a cut listing for a whole one.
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
