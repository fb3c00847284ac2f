#include "leap/leap_main.h"

#include <new>
#include <string>

#include "error/run_error.h"
#include "leap/choose_directory.h"
#include "leap/dispatch_command.h"

namespace leap {

void leap_main(platform& p, record_store& store) {
  const std::string command_line = p.chars.to_upper(p.proc.command_line());
  const program_location_info location = p.proc.program_location();
  store.append_record(record_kind::path, location.home_directory);
  const std::string search_text = dispatch_command(p, store, command_line);
  choose_directory(p, store, search_text);
}

namespace {

int report(platform& p, int number, const std::string& place, const std::string& message) {
  const std::string title = "LEAP: run-time error " + std::to_string(number) + " in " + place;
  p.screen.write_error_report(title, "Error " + std::to_string(number) + ": " + message);
  return exit_status_for(number);
}

}  // namespace

int run_leap(platform& p) {
  try {
    record_store store;
    leap_main(p, store);
    return 0;
  } catch (const run_error& e) {
    return report(p, e.number(), e.place(), e.what());
  } catch (const std::bad_alloc&) {
    return report(p, error_number::memory_exhausted, "leap_main", "out of memory");
  }
}

}  // namespace leap
