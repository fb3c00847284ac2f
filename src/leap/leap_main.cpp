#include "leap/leap_main.h"

#include <new>
#include <optional>
#include <set>
#include <string>

#include "error/run_error.h"
#include "leap/choose_directory.h"
#include "leap/dispatch_command.h"
#include "leap/hints.h"
#include "leap/scripted_runs.h"
#include "leap/typed_text.h"
#include "text/terminal_safe.h"

namespace leap {

namespace {

// The search text of a run: the command line through the dispatch, or a
// literal text looked up in the list as it stands; `text_start` is where it
// begins in the command line.
std::string search_text_of(platform& p, record_store& store, const std::string& command_line,
                           bool literal, std::size_t& text_start) {
  text_start = 0;
  if (literal && !command_line.empty()) return look_up_in_list(p, store, command_line);
  return dispatch_command(p, store, command_line, &text_start);
}

}  // namespace

void leap_main(platform& p, record_store& store, std::string* changing_to,
               const std::optional<std::string_view>& literal_text) {
  const std::string typed_line = literal_text ? std::string(*literal_text) : p.proc.command_line();
  const std::string command_line = p.chars.to_upper(typed_line);
  const program_location_info location = p.proc.program_location();
  store.append_record(record_kind::path, location.list_folder);
  std::size_t text_start = 0;
  const std::string search_text =
      search_text_of(p, store, command_line, literal_text.has_value(), text_start);
  const std::string_view typed = typed_part(p.chars, typed_line, text_start, search_text.size());
  choose_directory(p, store, search_text, changing_to, typed);
}

namespace {

int report(platform& p, int number, const std::string& place, const std::string& message) {
  const std::string title = "LEAP: run-time error " + std::to_string(number) + " in " + place;
  // The message may name a directory, whose name may hold any byte.
  p.screen.write_error_report(
      title, "Error " + std::to_string(number) + ": " + terminal_safe(message, p.chars));
  return exit_status_for(number);
}

}  // namespace

// Runs `body`, which gives the exit status of a normal end, inside the one
// error report. `changing_to` is the listed directory being made current, if
// the body got that far: a 7003 then means the list is out of date.
template <typename Body>
int run_reported(platform& p, const std::string& changing_to, Body body) {
  try {
    record_store store;
    return body(store);
  } catch (const run_error& e) {
    const int status = report(p, e.number(), e.place(), e.what());
    if (e.number() == error_number::path_not_found && !changing_to.empty()) {
      p.proc.hint(stale_entry_hint(changing_to, p.fs.drive_word()));
    }
    return status;
  } catch (const std::bad_alloc&) {
    // Memory runs out in whatever step asks for it; the run is all that can
    // be named.
    return report(p, error_number::memory_exhausted, std::string(steps::leap_main.name),
                  "out of memory");
  }
}

int run_leap(platform& p, const std::optional<std::string_view>& literal_text) {
  std::string changing_to;
  return run_reported(p, changing_to, [&](record_store& store) {
    leap_main(p, store, &changing_to, literal_text);
    return exit_status::success;
  });
}

int run_update(platform& p, const std::vector<std::string>& directories) {
  if (directories.empty()) {
    return run_reported(p, {}, [&](record_store& store) {
      update_list(p, store);
      return exit_status::success;
    });
  }
  std::set<std::string> walked;  // the roots of the drives walked, or tried
  std::optional<int> first_failure;
  for (const std::string& directory : directories) {
    const int status = run_reported(p, {}, [&](record_store& store) {
      const drive_info drive = p.fs.enter_named_directory(directory);
      if (walked.insert(drive.root).second) update_list(p, store);
      return exit_status::success;
    });
    if (status != exit_status::success && !first_failure) first_failure = status;
  }
  return first_failure.value_or(exit_status::success);
}

int run_list(platform& p, std::string_view text) {
  return run_reported(p, {}, [&](record_store& store) {
    return print_list(p, store, text) > 0 ? exit_status::success : exit_status::nothing_listed;
  });
}

}  // namespace leap
