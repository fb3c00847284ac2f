#include "run/leap_main.h"

#include <new>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "error/exit_status.h"
#include "error/run_error.h"
#include "run/choose_directory.h"
#include "run/dispatch_command.h"
#include "run/hints.h"
#include "run/scripted_runs.h"
#include "run/typed_text.h"
#include "text/matching.h"
#include "text/terminal_safe.h"

namespace leap {

namespace {

// The dispatch of a run: the command line through the dispatch, or a
// literal text looked up in the list as it stands.
dispatched dispatch_run(platform& p, record_store& store, const std::string& command_line,
                        bool literal) {
  if (literal && !command_line.empty())
    return {.search_text = look_up_in_list(p, store, command_line)};
  return dispatch_command(p, store, command_line);
}

// A "/rr" inside a word walked and cut the text: the user may have meant
// the whole text, which the run does not look for.
void hint_rescan_in_word(platform& p, const std::string& typed_line, std::string_view typed_text) {
  const drive_info drive = p.fs.current_drive();
  p.proc.hint(rescan_in_word_hint({.drive_word = p.fs.drive_word(),
                                   .root = drive.root,
                                   .typed_line = typed_line,
                                   .typed_text = typed_text}));
}

}  // namespace

void leap_main(platform& p, record_store& store, run_state* state,
               const std::optional<std::string_view>& literal_text) {
  run_state own;
  run_state& s = state != nullptr ? *state : own;
  s.typed_line = literal_text ? std::string(*literal_text) : p.proc.command_line();
  s.command_line = p.chars.to_upper(s.typed_line);
  const program_location_info location = p.proc.program_location();
  store.append_record(record_kind::path, location.list_folder);
  const dispatched d = dispatch_run(p, store, s.command_line, literal_text.has_value());
  s.walked = d.walked;
  const std::string_view typed =
      typed_part(p.chars, s.typed_line, d.text_start, d.search_text.size());
  if (d.rescan_inside_word) hint_rescan_in_word(p, s.typed_line, typed);
  choose_directory(p, store, d.search_text, &s.changing_to,
                   {.typed_text = typed, .walked = d.walked});
}

namespace {

int report(platform& p, int number, const std::string& place, const std::string& message) {
  const std::string title = "LEAP: run-time error " + std::to_string(number) + " in " + place;
  // The message may name a directory, whose name may hold any byte.
  p.screen.write_error_report(
      title, "Error " + std::to_string(number) + ": " + terminal_safe(message, p.chars));
  return exit_status::for_error(number);
}

// The other drives' lists that hold the search text of a run whose drive has
// no list yet, where any does. Advice that cannot be made is no reason to
// say more than the report has said: whatever fails on the way, no hint.
void hint_no_list(platform& p, const run_state& state) {
  try {
    const drive_info drive = p.fs.current_drive();
    record_store lists;  // only the list folder, to name the other lists by
    lists.append_record(record_kind::path, p.proc.program_location().list_folder);
    const matcher wanted(p.chars, state.command_line);
    std::vector<matches_elsewhere> elsewhere =
        matches_in_other_lists(p.fs, lists, p.fs.other_drives(), wanted);
    // Without matches elsewhere the report has said all: run leap alone.
    if (elsewhere.empty()) return;
    p.proc.hint(no_list_hint({.drive_word = p.fs.drive_word(),
                              .root = drive.root,
                              .text = state.typed_line,
                              .elsewhere = std::move(elsewhere)}));
  } catch (const run_error&) {
  } catch (const std::bad_alloc&) {
  }
}

// The hint after the report of `e`, where what the run found explains it.
void hint_after_report(platform& p, const run_error& e, const run_state& state) {
  if (e.number() == error_number::path_not_found && !state.changing_to.empty()) {
    p.proc.hint(stale_entry_hint(state.changing_to, p.fs.drive_word(), state.walked));
    return;
  }
  // A list file missing where the list is read for a search: the drive has
  // none yet.
  if (e.number() == error_number::file_not_found && e.place() == steps::load_directory_list.name &&
      !state.walked && !state.command_line.empty()) {
    hint_no_list(p, state);
  }
}

// Runs `body`, which gives the exit status of a normal end, inside the one
// error report; `after_report(e)` then gives any hint that explains the
// error, from what the body found (it never throws).
template <typename Body, typename AfterReport>
int run_reported(platform& p, Body body, AfterReport after_report) {
  try {
    record_store store;
    return body(store);
  } catch (const run_error& e) {
    const int status = report(p, e.number(), e.place(), e.what());
    after_report(e);
    return status;
  } catch (const std::bad_alloc&) {
    // Memory runs out in whatever step asks for it; the run is all that can
    // be named.
    return report(p, error_number::memory_exhausted, std::string(steps::leap_main.name),
                  "out of memory");
  }
}

template <typename Body>
int run_reported(platform& p, Body body) {
  return run_reported(p, body, [](const run_error&) {});
}

}  // namespace

int run_leap(platform& p, const std::optional<std::string_view>& literal_text) {
  run_state state;
  return run_reported(
      p,
      [&](record_store& store) {
        leap_main(p, store, &state, literal_text);
        return exit_status::success;
      },
      [&](const run_error& e) { hint_after_report(p, e, state); });
}

int run_update(platform& p, const std::vector<std::string>& directories) {
  if (directories.empty()) {
    return run_reported(p, [&](record_store& store) {
      update_list(p, store);
      return exit_status::success;
    });
  }
  std::set<std::string> walked;  // the roots of the drives walked, or tried
  std::optional<int> first_failure;
  for (const std::string& directory : directories) {
    const int status = run_reported(p, [&](record_store& store) {
      const drive_info drive = p.fs.enter_named_directory(directory);
      if (walked.insert(drive.root).second) update_list(p, store);
      return exit_status::success;
    });
    if (status != exit_status::success && !first_failure) first_failure = status;
  }
  return first_failure.value_or(exit_status::success);
}

int run_list(platform& p, std::string_view text) {
  return run_reported(p, [&](record_store& store) {
    return print_list(p, store, text) > 0 ? exit_status::success : exit_status::nothing_listed;
  });
}

}  // namespace leap
