// Every exit status the program ends with, named once for the run, both
// backends and the signal handlers.
//
// A run that fails with a run_error ends with the error number modulo 256,
// so some of those numbers fall on statuses that shells give meanings of
// their own: 127 (error 1407) is LEAP's malformed list line, not "command
// not found", and 129 (1409) is not a hang-up. The README's table says so.
#pragma once

namespace leap::exit_status {

inline constexpr int success = 0;
// `leap --list` printed no directory, as grep says it found no line.
inline constexpr int nothing_listed = 1;
// The help, the version or the shell function could not be written.
inline constexpr int answer_not_written = 1;
// An unknown option, or an option used wrongly.
inline constexpr int misuse = 2;

// The status of a run ended by a signal, as a shell reports a process the
// signal killed: 128 + the signal's number (130 for Ctrl-C's SIGINT).
inline constexpr int killed_by(int signal_number) { return 128 + signal_number; }
// The reader of standard output went away: the status a pipeline shows
// for a writer that SIGPIPE (13) ended, on every platform.
inline constexpr int reader_gone = killed_by(13);

// Windows: the console's own status for a run that Ctrl-C or Ctrl-Break
// ended (STATUS_CONTROL_C_EXIT; cmd shows -1073741510).
inline constexpr unsigned long console_interrupted = 0xC000013A;

// The status of a run that ended with run_error `number`.
inline constexpr int for_error(int number) { return number % 256; }

}  // namespace leap::exit_status
