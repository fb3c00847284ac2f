// Standard output on Windows: the console's own way (UTF-16) when it is the
// console, else the bytes themselves; a failed write is its system error as
// the MS-DOS code (ERROR_DISK_FULL is 31), a pipe whose reader has gone
// (ERROR_BROKEN_PIPE, ERROR_NO_DATA, ERROR_PIPE_NOT_CONNECTED) a reader gone, which ends the run
// with status 141. Nothing is held back.
#pragma once

#include "platform/process.h"

namespace leap::win32 {

class windows_standard_output final : public standard_output {
 public:
  std::optional<output_failure> write(std::string_view bytes) override;
  std::optional<output_failure> flush() override { return std::nullopt; }
  [[noreturn]] void end_for_reader_gone() override;
};

// The one standard output of this process.
windows_standard_output& process_standard_output();

// The failure a write to standard output met with `system_error`.
output_failure output_failure_of(unsigned long system_error);

}  // namespace leap::win32
