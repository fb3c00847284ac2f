// The process on Windows: the command tail, where the list files live, the
// options and what reaches a console.
#include "win32/entry/windows_process.h"

#include <gtest/gtest.h>

#include "support/win32/temp_folder.h"
#include "win32/entry/shell_init.h"

namespace leap::win32 {
namespace {

TEST(CommandTail, IsWhatFollowsTheProgramsNameAsTheSystemKeepsIt) {
  struct Case {
    const char* line;
    const char* tail;
  };
  const Case cases[] = {
      {"leap", ""},
      {"leap src", "src"},
      {"leap.exe   \t src  /rr  ", "src  /rr  "},  // inner and trailing blanks kept
      {"\"C:\\Program Files\\leap\\leap.exe\" a b", "a b"},
      {"\"C:\\odd name\\leap.exe\"\"x\" y", "y"},  // the name runs to a blank after its quotes
      {"C:\\tools\\leap.exe \"quoted text\"", "\"quoted text\""},  // not re-split
      {"leap /RRsrc", "/RRsrc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(command_tail(c.line), c.tail);
  }
}

TEST(ListDirectory, IsUnderLocalAppDataOrBesideTheProgram) {
  EXPECT_EQ(
      list_directory_from("C:\\Users\\u\\AppData\\Local", "C:\\Program Files\\leap\\leap.exe"),
      "C:\\Users\\u\\AppData\\Local\\leap\\");
  EXPECT_EQ(list_directory_from("D:\\", "C:\\x\\leap.exe"), "D:\\leap\\");
  EXPECT_EQ(list_directory_from("", "C:\\TOOLS\\LEAP.EXE"), "C:\\TOOLS\\");
  EXPECT_EQ(list_directory_from("", ""), "");
}

TEST(ListDirectory, IsCreatedWithItsParents) {
  test_support::temp_folder dir;
  windows_process proc;
  const std::string home = dir / "a\\b\\leap\\";
  proc.prepare_list_folder(home);
  EXPECT_TRUE(test_support::exists(dir / "a\\b\\leap"));
  proc.prepare_list_folder(home);  // already there: fine
}

// The cmd glue runs in cmd itself (cmd_glue_test.cpp); wine has no PowerShell.
TEST(ShellGlue, PowerShellChangesWithSetLocationLiteralPathUnderUtf8) {
  const std::string ps = shell_glue("PowerShell");
  EXPECT_NE(ps.find("Set-Location -LiteralPath"), std::string::npos);
  EXPECT_NE(ps.find("[Console]::OutputEncoding"), std::string::npos);
  EXPECT_NE(ps.find("}\r\n"), std::string::npos);
  // Every option reaches leap.exe with the directory left as it is.
  EXPECT_NE(ps.find("$args[0] -clike '--?*'"), std::string::npos);
  EXPECT_TRUE(shell_glue("bash").empty());
}

}  // namespace
}  // namespace leap::win32
