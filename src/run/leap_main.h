// One run of the program, from the command line to the change of directory.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "error/exit_status.h"
#include "list/record_store.h"
#include "platform/platform.h"

namespace leap {

// What a run has come to know on its way, for the hints: those after an
// error report are made by the one report at the top, from what the run
// had found when it failed.
struct run_state {
  // The listed directory being made current while the change is under way:
  // a 7003 then means it is gone.
  std::string changing_to;
  // The run has walked the drive: no hint advises walking again.
  bool walked = false;
  // The command line, upper case and as typed (or the literal text): the
  // search text of a run that reads the list for it without a walk, so that
  // a list found missing then can be told the drive has none yet.
  std::string command_line;
  std::string typed_line;
};

// Reads and upper-cases the command line, records the list folder, fills
// the directory store and hands the search text to the chooser, with the
// same part of the line as typed for its hint. Throws run_error for any
// failure on the way; `state`, when given, holds what the run had found.
//
// A `literal_text` (what follows "--" on a real system) takes the place of
// the command line and is looked for in the drive's list as it stands: a
// "/RR" in it is text, not a request to walk again. An empty one is a run
// without text.
void leap_main(platform& p, record_store& store, run_state* state = nullptr,
               const std::optional<std::string_view>& literal_text = std::nullopt);

// leap_main with the one error report around it: returns the exit status, 0
// after a normal run, the error number modulo 256 after a run-time error.
// After the report, a hint where the run's state explains the error: a
// listed directory that is gone (7003), a drive with no list yet (7002)
// while other drives' lists hold matches. A hint never changes the status.
int run_leap(platform& p, const std::optional<std::string_view>& literal_text = std::nullopt);

// The runs for scripts (scripted_runs.h) with the same error report:
// `leap --update` ends with 0, `leap --list` with 0 when it listed a
// directory and 1 when it listed none.
//
// With `directories`, each is made current in the order given and the drive
// holding it is walked, once however many of them it holds; one that fails
// gets its own report and the others are still done, and the status is the
// first failure's. Without, the current drive is walked.
int run_update(platform& p, const std::vector<std::string>& directories = {});
int run_list(platform& p, std::string_view text);

}  // namespace leap
