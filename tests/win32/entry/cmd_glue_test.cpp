// The cmd glue of `leap --init cmd` in the real cmd.exe: saved as leap.cmd on
// the PATH before leap.exe, called from a batch file, it runs the program on
// a drive with a list file and changes cmd's directory to the one chosen;
// the batch file then writes where cmd is. Names with the characters cmd
// treats specially must come through unchanged, the options must reach
// leap.exe with cmd left where it was, and the batch file gets leap.exe's
// own exit status.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/win32/listed_folder.h"

namespace leap::win32 {
namespace {

// Calls leap through the glue with `args`, keeps its status, writes where
// cmd is to where.txt and ends with the status.
std::string call_leap(const std::string& args) {
  return "call leap " + args +
         "\r\nset s=%errorlevel%\r\ncd > \"%~dp0where.txt\"\r\nexit /b %s%\r\n";
}

std::string where(const test_support::listed_folder& top) {
  return test_support::read_file(top / "where.txt");
}

TEST(CmdGlue, OneMatchChangesCmdsDirectoryWhateverTheNameHolds) {
  // The characters cmd gives a meaning to outside quotes or in expansion.
  const std::vector<std::string> names = {"with  blanks",  "a & b",           "a ^ b ^^",
                                          "100% c %PATH%", "bang ! d !PATH!", "(e) ; f, g = h"};
  std::vector<std::string> dirs;
  for (std::size_t k = 0; k < names.size(); ++k) {
    dirs.push_back(names[k]);
    dirs.push_back(names[k] + "\\target-" + std::to_string(k));
  }
  const test_support::listed_folder top(dirs);
  for (std::size_t k = 0; k < names.size(); ++k) {
    SCOPED_TRACE(names[k]);
    const auto r = top.run_batch(call_leap("target-" + std::to_string(k)));
    EXPECT_EQ(r.status, 0u) << r.err;
    EXPECT_EQ(where(top), top / (names[k] + "\\target-" + std::to_string(k)) + "\r\n");
  }
}

// The status is read as cmd's own when the glue is its command: wine's cmd
// gives a batch file's status to a batch file that calls it only as 0 or 1.
TEST(CmdGlue, EndsWithTheProgramsOwnStatus) {
  const test_support::listed_folder top({"alpha", "beta-one", "beta-two"});
  struct row {
    const char* args;
    unsigned long status;
  };
  const row rows[] = {
      {"nothing-like-it", 0},  // no match: a hint, and status 0
      {"beta", 1201 % 256},    // a list, and no console to show it on
      {"--bogus", 2},
      {"--list nothing-like-it", 1},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.args);
    const auto result = top.run(std::string("cmd.exe /d /c leap ") + r.args);
    EXPECT_EQ(result.status, r.status) << result.err;
  }
}

TEST(CmdGlue, NoMatchLeavesCmdWhereItWas) {
  const test_support::listed_folder top({"alpha"});
  const auto r = top.run_batch(call_leap("nothing-like-it"));
  EXPECT_NE(r.err.find("\"nothing-like-it\""), std::string::npos) << r.err;  // as typed
  EXPECT_EQ(where(top), top.path() + "\r\n");
}

TEST(CmdGlue, HandsTheOptionsToTheProgramAndStays) {
  const test_support::listed_folder top({"alpha", "a & b", "a & b\\alpha-two"});
  const auto listed = top.run_batch(call_leap("--list alpha"));
  EXPECT_EQ(listed.status, 0u) << listed.err;
  EXPECT_EQ(listed.out, top / "alpha\r\n" + top / "a & b\\alpha-two\r\n");
  EXPECT_EQ(where(top), top.path() + "\r\n");

  const auto version = top.run_batch(call_leap("-V"));
  EXPECT_EQ(version.status, 0u) << version.err;
  EXPECT_EQ(version.out, std::string("leap ") + LEAP_VERSION + "\n");
  EXPECT_EQ(where(top), top.path() + "\r\n");

  // "--" is no option of the glue: the text after it is chosen.
  const auto literal = top.run_batch(call_leap("-- alpha-two"));
  EXPECT_EQ(literal.status, 0u) << literal.err;
  EXPECT_EQ(where(top), top / "a & b\\alpha-two\r\n");
}

// cmd keeps the blank before ">" or "|" in the command tail: the text
// searched for ends before it, as a user who typed it means.
TEST(CmdGlue, ATextBeforeARedirectionOrAPipeIsSearchedWithoutTheBlank) {
  const test_support::listed_folder top({"alpha", "beta"});
  const std::string listed = top / "alpha\r\n";
  // What reads the pipe: it echoes the first line (wine has no more or sort).
  test_support::write_file(top / "first_line.cmd", "@set /p line=\r\n@echo %line%\r\n");
  for (const char* program : {"leap", "leap.exe"}) {
    SCOPED_TRACE(program);
    const std::string name = program;
    const auto redirected =
        top.run_batch(name + " --list alpha > \"%~dp0listed.txt\"\r\nexit /b %errorlevel%\r\n");
    EXPECT_EQ(redirected.status, 0u) << redirected.err;
    EXPECT_EQ(test_support::read_file(top / "listed.txt"), listed);

    const auto piped = top.run_batch(name + " --list -- alpha | \"%~dp0first_line.cmd\"\r\n");
    EXPECT_EQ(piped.out, listed) << piped.err;
  }
}

}  // namespace
}  // namespace leap::win32
