// Drives, stored paths and the names the system is given for them.
#include <gtest/gtest.h>

#include "windows/files/drive_of.h"
#include "windows/files/system_path.h"

namespace leap::windows {
namespace {

TEST(WindowsDrive, IsTheLetterOrTheShareOfThePath) {
  struct Case {
    const char* path;
    const char* list_name;
    const char* designator;
    const char* root;
    char letter;
  };
  // A letter of 0 marks a share. Whatever lies below the drive or share is dropped, and the root
  // ends in a backslash. A share's list name joins server and share with "-", so a "-" within a
  // name is written %2d: "my-files" gives "srv-my%2dfiles".
  const Case cases[] = {
      {"C:\\", "C", "C:", "C:\\", 'C'},
      {"D:\\WORK\\SRC", "D", "D:", "D:\\", 'D'},
      {"a:\\", "A", "A:", "A:\\", 'A'},  // the floppy, whatever case the system gives
      {"\\\\server\\share\\docs", "server-share", "\\\\server\\share", "\\\\server\\share\\", 0},
      {"\\\\srv\\my-files", "srv-my%2dfiles", "\\\\srv\\my-files", "\\\\srv\\my-files\\", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const drive_info d = drive_of(c.path);
    EXPECT_EQ(d.list_name, c.list_name);
    EXPECT_EQ(d.designator, c.designator);
    EXPECT_EQ(d.root, c.root);
    EXPECT_EQ(d.letter, c.letter);
  }
}

TEST(WindowsPath, LongPathsGoThroughTheLongFormAndAreStoredWithout) {
  EXPECT_EQ(long_form("C:\\DOS"), L"\\\\?\\C:\\DOS");
  EXPECT_EQ(long_form("\\\\server\\share\\x"), L"\\\\?\\UNC\\server\\share\\x");
  // A relative path gets no prefix, since Windows does not resolve relative names in the prefixed
  // form.
  EXPECT_EQ(long_form("relative"), L"relative");
  EXPECT_EQ(system_path("C:\\DOS"), L"C:\\DOS");
  const std::string deep = "C:\\" + std::string(300, 'x');
  // At 303 characters the path needs the prefix, which the short one above goes without. Widening
  // byte by byte is enough here because the text is ASCII.
  EXPECT_EQ(system_path(deep), L"\\\\?\\" + std::wstring(deep.begin(), deep.end()));

  EXPECT_EQ(stored_path(L"\\\\?\\C:\\DOS"), "C:\\DOS");
  EXPECT_EQ(stored_path(L"\\\\?\\UNC\\server\\share"), "\\\\server\\share");
  EXPECT_EQ(stored_path(L"c:\\Work"), "C:\\Work");  // the letter upper case, the rest kept
}

}  // namespace
}  // namespace leap::windows
