// Stored paths and the names the system is given for them.
#include "win32/text/system_path.h"

#include <gtest/gtest.h>

#include <string>

namespace leap::win32 {
namespace {

TEST(WindowsPath, LongPathsGoThroughTheLongFormAndAreStoredWithout) {
  EXPECT_EQ(long_form("C:\\DOS"), L"\\\\?\\C:\\DOS");
  EXPECT_EQ(long_form("\\\\server\\share\\x"), L"\\\\?\\UNC\\server\\share\\x");
  EXPECT_EQ(long_form("relative"), L"relative");
  EXPECT_EQ(system_path("C:\\DOS"), L"C:\\DOS");
  const std::string deep = "C:\\" + std::string(300, 'x');
  EXPECT_EQ(system_path(deep), L"\\\\?\\" + std::wstring(deep.begin(), deep.end()));

  EXPECT_EQ(stored_path(L"\\\\?\\C:\\DOS"), "C:\\DOS");
  EXPECT_EQ(stored_path(L"\\\\?\\UNC\\server\\share"), "\\\\server\\share");
  EXPECT_EQ(stored_path(L"c:\\Work"), "C:\\Work");  // the letter upper case, the rest kept
}

}  // namespace
}  // namespace leap::win32
