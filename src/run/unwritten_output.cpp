#include "run/unwritten_output.h"

#include <string>

#include "error/exit_status.h"

namespace leap {

namespace {

// Ends the run for a reader gone; otherwise whether nothing failed.
bool written(standard_output& out, const std::optional<output_failure>& failure) {
  if (!failure) return true;
  if (failure->reader_gone) out.end_for_reader_gone();
  return false;
}

void check_run_output(standard_output& out, const std::optional<output_failure>& failure,
                      run_step step) {
  if (written(out, failure)) return;
  throw run_error(error_number::dos_error_base + failure->dos_code,
                  "cannot write to standard output: " + failure->reason, step);
}

}  // namespace

int answer_status(standard_output& out, std::string_view text) {
  if (!written(out, out.write(text))) return exit_status::answer_not_written;
  return written(out, out.flush()) ? exit_status::success : exit_status::answer_not_written;
}

void write_run_output(standard_output& out, std::string_view bytes, run_step step) {
  check_run_output(out, out.write(bytes), step);
}

void flush_run_output(standard_output& out, run_step step) {
  check_run_output(out, out.flush(), step);
}

}  // namespace leap
