// One whole run on the simulated PC: the command tail, the list folder,
// and how a run ends, normally or through the error report.
#include "run/leap_main.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <string>

#include "support/pc/simulated_pc.h"

namespace leap {
namespace {

// A PC with the program in C:\LEAP and drive C holding C:\DOS.
struct machine : pc::simulated_pc {
  machine() {
    dos.add_directory("C:\\LEAP");
    dos.add_directory("C:\\WORK");
    dos.set_program_file("C:\\LEAP\\LEAP.EXE");
    dos.set_current_directory("C:\\WORK");
  }
  int run(const std::string& tail) {
    dos.set_command_tail(tail);
    return run_leap(p);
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

TEST(Run, TheCommandTailIsUpperCasedWithItsTrailingBlanks) {
  struct row {
    const char* tail;
    const char* stored;
    const char* ends_in;  // the current directory after the run
  };
  const row rows[] = {
      {" dos", "C:\\DOS", "C:\\DOS"},
      {" \t dos", "C:\\DOS", "C:\\DOS"},
      {" dos  ", "C:\\DOS", "C:\\WORK"},  // "DOS  " is in no path
      {" \x84", "C:\\\x8E", "C:\\\x8E"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.tail);
    machine m;
    m.dos.add_directory(r.stored);
    m.dos.add_file("C:\\LEAP\\C_drive.dat", "directories(\"C:\\\\\")\r\ndirectories(\"" +
                                                std::string(r.stored).replace(2, 1, "\\\\") +
                                                "\")\r\n");
    EXPECT_EQ(m.run(r.tail), 0);
    EXPECT_EQ(m.dos.current_directory(), r.ends_in);
  }
}

// The PC's walk stores paths in upper case, so matching compares bytes as
// they stand: a lower-case line in a list file is found by no search text.
TEST(Run, ALoadedLowerCasePathIsMatchedByteForByte) {
  machine m;
  m.dos.add_directory("C:\\DOS");
  m.dos.add_file("C:\\LEAP\\C_drive.dat", "directories(\"C:\\\\dos\")\r\n");
  EXPECT_EQ(m.run(" dos"), 0);
  EXPECT_EQ(m.dos.current_directory(), "C:\\WORK");
}

// The system keeps at most 127 bytes of the tail, leading blanks included:
// an option past them is not seen.
TEST(Run, TheCommandTailEndsAfter127Bytes) {
  struct row {
    const char* name;
    std::string tail;
    int status;
    bool saved;
  };
  const row rows[] = {
      {"option in the last bytes", " " + std::string(122, 'x') + " /rr", 0, true},
      {"option cut to /R", " " + std::string(123, 'x') + " /rr", 90, false},  // no list to load
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    machine m;
    EXPECT_EQ(m.run(r.tail), r.status);
    EXPECT_EQ(m.dos.file("C:\\LEAP\\C_drive.dat").has_value(), r.saved);
  }
  EXPECT_EQ(rows[0].tail.size(), 127u);
}

TEST(Run, LowerCaseRescanOptionWalksAndSaves) {
  machine m;
  m.dos.add_file("C:\\LEAP\\C_drive.dat", "directories(\"C:\\\\OLD\")\r\n");
  m.display.type(27);  // Esc in the list of every directory
  EXPECT_EQ(m.run(" /rr"), 0);
  EXPECT_EQ(m.dos.file("C:\\LEAP\\C_drive.dat")->substr(0, 18), "directories(\"C:\\\\\"");
}

// A real system's `leap -- TEXT`: the text is looked for in the list as it
// stands, its "/RR" included, and nothing is walked; an empty one is a run
// without text.
TEST(Run, ALiteralTextIsLookedUpInTheListWithoutAWalk) {
  const std::string list = "directories(\"C:\\\\\")\r\ndirectories(\"C:\\\\DOS\")\r\n";
  {
    machine m;
    m.dos.add_directory("C:\\DOS");
    m.list_file(list);
    m.dos.set_command_tail(" work");  // read by no literal run
    EXPECT_EQ(run_leap(m.p, "dos /rr"), 0);
    EXPECT_EQ(m.dos.current_directory(), "C:\\WORK") << "DOS /RR is in no path";
    EXPECT_EQ(run_leap(m.p, "do"), 0);
    EXPECT_EQ(m.dos.current_directory(), "C:\\DOS");
    EXPECT_EQ(m.dos.file("C:\\LEAP\\C_drive.dat"), list);
  }
  machine m;  // no list yet: the first walk of a run without text
  m.display.type(27);
  EXPECT_EQ(run_leap(m.p, ""), 0);
  EXPECT_TRUE(m.dos.file("C:\\LEAP\\C_drive.dat").has_value());
}

TEST(Run, BeforeDos3TheListIsInTheCurrentDirectory) {
  machine m;
  m.dos.set_dos_version(2);
  m.display.type(27);
  EXPECT_EQ(m.run(""), 0);
  EXPECT_TRUE(m.dos.file("C:\\WORK\\C_drive.dat").has_value());
  EXPECT_FALSE(m.dos.file("C:\\LEAP\\C_drive.dat").has_value());
}

TEST(Run, AnErrorEndsTheRunWithTheReportOnTheBottomRows) {
  machine m;
  m.display.put(10, 0, "C:\\WORK>leap dos");
  EXPECT_EQ(m.run(" dos"), 90);
  // Nothing but the report was written: it starts on a new line below the
  // bottom row and ends with one, so the screen moved up by three lines.
  EXPECT_EQ(m.display.row_text(7).substr(0, 16), "C:\\WORK>leap dos");
  EXPECT_EQ(m.display.row_text(21), std::string(80, ' '));
  const std::string title = m.display.row_text(22);
  const std::string message = m.display.row_text(23);
  EXPECT_NE(title.find("run-time error"), std::string::npos) << title;
  EXPECT_NE(message.find("7002"), std::string::npos) << message;
  EXPECT_NE(message.find("C:\\LEAP\\C_drive.dat"), std::string::npos) << message;
  EXPECT_NE(message.find("file not found"), std::string::npos) << message;
  EXPECT_EQ(m.display.attr_of(23, 0), 7);
  EXPECT_EQ(m.display.cursor(), (position{24, 0}));
}

TEST(Run, ExitStatusIsTheErrorNumberModulo256) {
  struct row {
    const char* name;
    std::string list;  // the content of C_drive.dat; none if empty
    const char* tail;
    int status;
  };
  const row rows[] = {
      {"no list file", "", " dos", 90},
      {"bad record name", "Directories(\"C:\\\\\")\r\n", " dos", 127},
      {"no parenthesis", "directories\r\n", " dos", 128},
      {"no quote", "directories(C)\r\n", " dos", 123},
      {"no closing parenthesis", "directories(\"C\"\r\n", " dos", 129},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.name);
    machine m;
    if (!r.list.empty()) m.dos.add_file("C:\\LEAP\\C_drive.dat", r.list);
    EXPECT_EQ(m.run(r.tail), r.status);
  }
}

// Memory that runs out is error 1002, reported like any other, in the name
// of the run: it can run out in any step.
TEST(Run, MemoryThatRunsOutIsError1002) {
  struct no_memory final : process {
    std::string command_line() override { throw std::bad_alloc(); }
    program_location_info program_location() override { return {}; }
    void prepare_list_folder(const std::string&) override {}
    void hand_over_directory(const std::string&) override {}
    void print_listed_path(std::string_view) override {}
    void finish_listing() override {}
    void hint(std::string_view) override {}
  };
  machine m;
  no_memory proc;
  platform starved{proc, m.dos, m.chars, m.screen};
  EXPECT_EQ(run_leap(starved), 234);
  EXPECT_EQ(m.title(), "LEAP: run-time error 1002 in leap_main");
}

TEST(Run, AFailedSaveReportsItsError) {
  {
    SCOPED_TRACE("read-only list file");
    machine m;
    m.dos.add_file("C:\\LEAP\\C_drive.dat", "old", pc::attr::read_only);
    EXPECT_EQ(m.run(" /rr"), 7005 % 256);
    EXPECT_EQ(*m.dos.file("C:\\LEAP\\C_drive.dat"), "old");
  }
  {
    SCOPED_TRACE("disk full");
    machine m;
    m.dos.fill_disk_after('C', 10);
    EXPECT_EQ(m.run(" /rr"), 88);
    EXPECT_EQ(*m.dos.file("C:\\LEAP\\C_drive.dat"), "directorie");
  }
}

// The report's title names the routine of the run that failed
// (load_directory_list, scan_tree, change_directory, ...), whatever helper or
// platform call raised the error.
TEST(Run, TheErrorReportNamesTheStepThatFailed) {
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
       [](machine& m) { m.dos.fail(pc::dos_system::call::search, "C:\\LEAP\\C_drive.dat", 21); },
       "LEAP: run-time error 7021 in file_exists"},
      // The walk, in the root and below it.
      {"root cannot be searched", " /rr",
       [](machine& m) { m.dos.fail(pc::dos_system::call::search, "C:\\", 21); },
       "LEAP: run-time error 7021 in scan_tree"},
      {"subdirectory cannot be searched", " /rr",
       [](machine& m) { m.dos.fail(pc::dos_system::call::search, "C:\\WORK", 3); },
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
      // The list window, wider than the screen.
      {"item of 79 characters", " x",
       [](machine& m) {
         const std::string item = "C:\\\\" + std::string(75, 'X');  // and a digit: 79
         m.list_file("directories(\"" + item + "1\")\r\ndirectories(\"" + item + "2\")\r\n");
       },
       "LEAP: run-time error 1201 in open_window"},
      {"drive beyond the last", " x",
       [](machine& m) { m.list_file("directories(\"F:\\\\X\")\r\n"); },
       "LEAP: run-time error 1108 in change_directory"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    machine m;
    r.set_up(m);
    m.display.type(27);  // Esc, should a menu open
    EXPECT_NE(m.run(r.tail), 0);
    EXPECT_EQ(m.title(), r.title);
  }
}

}  // namespace
}  // namespace leap
