// The drive of a stored path.
#include "win32/files/drive_of.h"

#include <gtest/gtest.h>

namespace leap::win32 {
namespace {

// Splits stored paths with drive_of and checks each part: the name used for the list file, the
// designator, the root with its closing backslash, and the letter, which is 0 for a network share.
TEST(WindowsDrive, IsTheLetterOrTheShareOfThePath) {
  struct Case {
    const char* path;
    const char* list_name;
    const char* designator;
    const char* root;
    char letter;
  };
  // A hyphen joins server and share in list_name, so one inside a name is written %2d: "my-files"
  // on srv gives "srv-my%2dfiles".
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

}  // namespace
}  // namespace leap::win32
