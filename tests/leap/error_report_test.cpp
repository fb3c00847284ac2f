// The error report of a whole run on the simulated PC: its title names the
// routine of the run that failed (load_directory_list, scan_tree,
// change_directory, ...), whatever helper or platform call raised the error.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "leap/leap_main.h"
#include "support/pc/simulated_pc.h"

namespace leap {
namespace {

using pc::dos_system;

// A PC with the program in C:\LEAP, working in C:\WORK.
struct machine : pc::simulated_pc {
  machine() {
    dos.add_directory("C:\\LEAP");
    dos.add_directory("C:\\WORK");
    dos.set_program_file("C:\\LEAP\\LEAP.EXE");
    dos.set_current_directory("C:\\WORK");
  }
  void list_file(const std::string& content) { dos.add_file("C:\\LEAP\\C_drive.dat", content); }
  // The report's title line, blanks cut at the end: the lowest row that
  // names a run-time error (the message below it may take two rows).
  std::string title() const {
    for (int r = 24; r >= 0; --r) {
      std::string row = display.row_text(r);
      if (!row.starts_with("LEAP: run-time error")) continue;
      row.erase(row.find_last_not_of(' ') + 1);
      return row;
    }
    return "(no report)";
  }
};

TEST(ErrorReport, TheTitleNamesTheStepThatFailed) {
  struct row {
    const char* name;
    const char* tail;
    std::function<void(machine&)> set_up;
    const char* title;
  };
  const row rows[] = {
      // The list file, read: a platform error and a syntax error.
      {"no list file", " dos", [](machine&) {}, "LEAP: run-time error 7002 in load_directory_list"},
      {"malformed list file", " dos", [](machine& m) { m.list_file("directories\r\n"); },
       "LEAP: run-time error 1408 in load_directory_list"},
      {"list file in a missing directory", " dos",
       [](machine& m) { m.dos.set_program_file("C:\\GONE\\LEAP.EXE"); },
       "LEAP: run-time error 7003 in load_directory_list"},
      // The test whether the list file is there.
      {"existence test fails", "",
       [](machine& m) { m.dos.fail(dos_system::call::search, "C:\\LEAP\\C_drive.dat", 21); },
       "LEAP: run-time error 7021 in file_exists"},
      // The walk, in the root and below it.
      {"root cannot be searched", " /rr",
       [](machine& m) { m.dos.fail(dos_system::call::search, "C:\\", 21); },
       "LEAP: run-time error 7021 in scan_tree"},
      {"subdirectory cannot be searched", " /rr",
       [](machine& m) { m.dos.fail(dos_system::call::search, "C:\\WORK", 3); },
       "LEAP: run-time error 7003 in scan_tree"},
      // The list file, written.
      {"read-only list file", " /rr",
       [](machine& m) { m.dos.add_file("C:\\LEAP\\C_drive.dat", "", pc::attr::read_only); },
       "LEAP: run-time error 7005 in save_directory_list"},
      {"disk full", " /rr", [](machine& m) { m.dos.fill_disk_after('C', 10); },
       "LEAP: run-time error 1112 in save_directory_list"},
      // The change to the chosen directory.
      {"chosen directory gone", " gone",
       [](machine& m) { m.list_file("directories(\"C:\\\\GONE\")\r\n"); },
       "LEAP: run-time error 7003 in change_directory"},
      {"drive beyond the last", " x",
       [](machine& m) { m.list_file("directories(\"F:\\\\X\")\r\n"); },
       "LEAP: run-time error 1108 in change_directory"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    machine m;
    r.set_up(m);
    m.display.type(27);  // Esc, should a menu open
    m.dos.set_command_tail(r.tail);
    EXPECT_NE(run_leap(m.p), 0);
    EXPECT_EQ(m.title(), r.title);
  }
}

}  // namespace
}  // namespace leap
