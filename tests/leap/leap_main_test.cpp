// One whole run on the simulated PC: the command tail, the home directory,
// and how a run ends, normally or through the error report.
#include "leap/leap_main.h"

#include <gtest/gtest.h>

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

TEST(Run, LowerCaseRescanOptionWalksAndSaves) {
  machine m;
  m.dos.add_file("C:\\LEAP\\C_drive.dat", "directories(\"C:\\\\OLD\")\r\n");
  m.display.type(27);  // Esc in the list of every directory
  EXPECT_EQ(m.run(" /rr"), 0);
  EXPECT_EQ(m.dos.file("C:\\LEAP\\C_drive.dat")->substr(0, 18), "directories(\"C:\\\\\"");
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

}  // namespace
}  // namespace leap
