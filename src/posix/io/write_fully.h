// Writing every byte of a buffer to a descriptor: the one write loop of the
// POSIX backend for the terminal display (and all it shows), the signal
// handlers and the list files. Standard output (the chosen path, --list,
// help, version, init) and the hints on standard error are not its: they go
// through stdio (posix/entry: posix_standard_output and posix_process::hint),
// whose buffer gathers the many small writes of a long --list, and whose
// failures the one rule for unwritable output reads from ferror and errno.
// Its rules:
//
// - A write that takes part of the bytes goes on with the rest.
// - An interrupted write (EINTR: a signal's handler ran) is tried again.
// - A descriptor that takes nothing now (EAGAIN: one set non-blocking, as
//   the terminal is while a handler gives it back, or one inherited so) is
//   waited on until it takes bytes again. write_fully waits as long as that
//   takes, as a blocking write would: ordinary output to a terminal whose
//   output a user paused with Ctrl-S waits for Ctrl-Q and loses nothing.
//   Only write_fully_bounded gives up, after the waits it is allowed, for a
//   signal handler that must end the run even when the terminal takes
//   nothing.
// - Any other failure, or a write that takes nothing, ends the loop; the
//   errno is returned (ENOSPC for nothing taken) for the caller to report (a
//   list file) or to drop (a terminal that has gone away takes nothing, and
//   reading keys from it ends the run).
//
// Both forms are safe in a signal handler: they call only write and
// poll (select on macOS), never allocate and never throw.
#pragma once

#include <string_view>

namespace leap::posix {

// 0 when all of `bytes` went out, else the errno that stopped the write.
int write_fully(int fd, std::string_view bytes) noexcept;

// What write_fully_bounded may wait, in all, for a descriptor that takes
// nothing: at most `waits_left` waits of `wait_ms` each, counted down over
// the calls that share it.
struct wait_budget {
  int waits_left;
  int wait_ms;
};

// As write_fully, but gives up (EAGAIN) once `budget` is spent.
int write_fully_bounded(int fd, std::string_view bytes, wait_budget& budget) noexcept;

}  // namespace leap::posix
