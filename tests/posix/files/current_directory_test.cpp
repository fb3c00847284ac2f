// A run in a current directory that has been removed: the drive is the file
// system the directory was on, and the run works as usual.
#include "posix/files/current_directory.h"

#include <gtest/gtest.h>

#include "support/posix/listed_tree.h"
#include "support/posix/run_command.h"
#include "support/posix/temp_dir.h"

namespace leap {
namespace {

TEST(CurrentDirectory, TheNearestExistingDirectoryStandsForARemovedOne) {
  const test_support::listed_tree tree({"a/b"});
  EXPECT_EQ(posix::nearest_existing_directory(tree / "a/b"), tree / "a/b");
  EXPECT_EQ(posix::nearest_existing_directory(tree / "a/gone/deeper"), tree / "a");
  EXPECT_EQ(posix::nearest_existing_directory("/no-such-top-level-dir/x"), "/");
  EXPECT_EQ(posix::nearest_existing_directory("relative"), "/");
}

TEST(CurrentDirectory, ARunInARemovedDirectoryWorksAsUsual) {
  const test_support::listed_tree tree({"target", "doomed-1", "doomed-2"});
  auto env = tree.environment(LEAP_BINARY);
  // The shell stands in the directory when it is removed, then runs leap
  // there; PWD is unset so that only the system can tell where that was.
  const auto script = [](const char* dir) {
    return std::string("cd ") + dir + " && rmdir ../" + dir + " && unset PWD && exec leap ";
  };
  const auto jump = test_support::run_command({"/bin/bash", "-c", script("doomed-1") + "target"},
                                              env, tree.top());
  EXPECT_EQ(jump.status, 0) << jump.err << jump.out;
  EXPECT_EQ(jump.out, tree / "target\n");
  const auto list = test_support::run_command(
      {"/bin/bash", "-c", script("doomed-2") + "--list target"}, env, tree.top());
  EXPECT_EQ(list.status, 0) << list.err;
  EXPECT_EQ(list.out, tree / "target\n");
}

}  // namespace
}  // namespace leap
