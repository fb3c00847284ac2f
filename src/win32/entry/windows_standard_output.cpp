#include "win32/entry/windows_standard_output.h"

#include <windows.h>

#include "error/exit_status.h"
#include "win32/console/console_output.h"
#include "win32/errors/system_error.h"

namespace leap::win32 {

namespace {

// The status of a run whose reader went away, as a POSIX program ended by
// SIGPIPE has it.

}  // namespace

output_failure output_failure_of(unsigned long system_error) {
  output_failure failure;
  // The pipe is being closed, or is closed: Windows says either; wine
  // reports a reader gone (EPIPE) as no process on the pipe's other end.
  failure.reader_gone = system_error == ERROR_BROKEN_PIPE || system_error == ERROR_NO_DATA ||
                        system_error == ERROR_PIPE_NOT_CONNECTED;
  failure.dos_code = dos_code_for(system_error);
  failure.reason = system_message(system_error);
  return failure;
}

std::optional<output_failure> windows_standard_output::write(std::string_view bytes) {
  if (is_console(STD_OUTPUT_HANDLE)) {
    write_to_console(STD_OUTPUT_HANDLE, bytes);
    return std::nullopt;
  }
  const unsigned long error = write_all_bytes(STD_OUTPUT_HANDLE, bytes);
  if (error == 0) return std::nullopt;
  return output_failure_of(error);
}

void windows_standard_output::end_for_reader_gone() { ExitProcess(exit_status::reader_gone); }

windows_standard_output& process_standard_output() {
  static windows_standard_output out;
  return out;
}

}  // namespace leap::win32
