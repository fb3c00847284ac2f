// The one rule for standard output that cannot be written, on every
// platform (each backend gives only the write, platform/process.h):
//
// - a reader that went away (`leap --list | head -1`, `leap --help | true`)
//   ends the run quietly with status 141, as a pipeline whose reader has
//   gone ends, whatever was being written;
// - any other failure of the text the user asked for (help, version, the
//   glue of --init) is exit status 1, so that a failed `leap --init cmd >
//   leap.cmd` is seen;
// - any other failure of the run's own output (the chosen path, a listing)
//   is run_error 7000 plus the system's code in the routine that wrote (a
//   full disk is 7031: standard output is no list file, so never 1112).
#pragma once

#include <optional>
#include <string_view>

#include "error/run_error.h"
#include "platform/process.h"

namespace leap {

// Writes `text` whole on `out`: the exit status of help, version or init.
int answer_status(standard_output& out, std::string_view text);

// Writes `bytes` on `out` (perhaps held back, as the backend does), by the
// rule for the run's own output, in the name of `step`.
void write_run_output(standard_output& out, std::string_view bytes, run_step step);

// Sends what `out` holds, by the same rule.
void flush_run_output(standard_output& out, run_step step);

}  // namespace leap
