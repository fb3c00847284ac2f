#include "posix/entry/posix_standard_output.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "posix/errors/system_error.h"
#include "posix/signals/interrupt.h"

namespace leap::posix {

namespace {

// Into a pipe or a file, large pieces; a terminal keeps stdio's own way.
void buffer_standard_output() {
  static const bool buffered = [] {
    static char buffer[1 << 16];
    if (::isatty(STDOUT_FILENO) == 0) std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
    return true;
  }();
  (void)buffered;
}

output_failure failure_of(int err) {
  if (err == 0) err = EIO;  // stdio failed without saying why
  output_failure failure;
  failure.reader_gone = err == EPIPE;
  failure.dos_code = dos_code_for(err);
  failure.reason = std::strerror(err);
  return failure;
}

}  // namespace

std::optional<output_failure> posix_standard_output::write(std::string_view bytes) {
  buffer_standard_output();
  // A reader gone is a failed write to tell, not an end by SIGPIPE halfway.
  const broken_pipe_reported reported;
  errno = 0;
  if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size()) return std::nullopt;
  return failure_of(errno);
}

std::optional<output_failure> posix_standard_output::flush() {
  const broken_pipe_reported reported;
  errno = 0;
  if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) return std::nullopt;
  return failure_of(errno);
}

void posix_standard_output::end_for_reader_gone() { end_as_interrupted(SIGPIPE); }

posix_standard_output& process_standard_output() {
  static posix_standard_output out;
  return out;
}

}  // namespace leap::posix
