// Standard output on POSIX, through stdio's buffer (made large for a pipe
// or a file before the first write, so that a listing of a million paths
// goes out in large pieces): a failed write is its errno as the MS-DOS code,
// EPIPE a reader gone, which ends the run by SIGPIPE itself.
#pragma once

#include "platform/process.h"

namespace leap::posix {

class posix_standard_output final : public standard_output {
 public:
  std::optional<output_failure> write(std::string_view bytes) override;
  std::optional<output_failure> flush() override;
  [[noreturn]] void end_for_reader_gone() override;
};

// The one standard output of this process.
posix_standard_output& process_standard_output();

}  // namespace leap::posix
