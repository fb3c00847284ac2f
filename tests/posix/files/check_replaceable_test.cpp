// The check before a walk whose list will be saved: it throws what the save
// would, and changes nothing either way.
#include <gtest/gtest.h>

#include "error/run_error.h"
#include "posix/files/posix_file_system.h"
#include "support/posix/temp_dir.h"

namespace leap {
namespace {

TEST(CheckReplaceable, LeavesTheDirectoryAsItWasAndFailsAsTheSaveWould) {
  test_support::temp_dir dir;
  posix::posix_file_system fs;
  test_support::write_file(dir / "list.dat", "old");
  fs.check_replaceable(dir / "list.dat");
  fs.check_replaceable(dir / "new.dat");
  EXPECT_EQ(test_support::list_names(dir.path()), std::vector<std::string>{"list.dat"});
  EXPECT_EQ(test_support::read_file(dir / "list.dat"), "old");

  try {
    fs.check_replaceable(dir / "missing/list.dat");
    ADD_FAILURE() << "no error";
  } catch (const run_error& e) {
    EXPECT_EQ(e.number(), 7003);
    EXPECT_NE(std::string(e.what()).find(dir / "missing/list.dat"), std::string::npos);
  }
}

TEST(CheckReplaceable, TheAgeOfAFileIsKnownAndOfNoFileIsNot) {
  test_support::temp_dir dir;
  posix::posix_file_system fs;
  test_support::write_file(dir / "list.dat", "x");
  const auto age = fs.file_age(dir / "list.dat");
  ASSERT_TRUE(age.has_value());
  EXPECT_LT(age->count(), 60);
  EXPECT_FALSE(fs.file_age(dir / "none.dat").has_value());
}

}  // namespace
}  // namespace leap
