#include "posix/files/change_directory.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "error/run_error.h"
#include "posix/entry/posix_process.h"
#include "posix/files/real_directory.h"
#include "support/errors/expect_run_error.h"
#include "support/posix/temp_dir.h"
#include "support/walk/walk_helpers.h"

namespace leap::posix {
namespace {

namespace fs = std::filesystem;

// Runs `action` with standard output going to a file, and gives what it
// printed there.
template <typename Action>
std::string captured_stdout(const fs::path& file, Action action) {
  std::fflush(stdout);
  const int saved = ::dup(STDOUT_FILENO);
  const int out = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ::dup2(out, STDOUT_FILENO);
  ::close(out);
  struct restore {
    int fd;
    ~restore() {
      std::fflush(stdout);
      ::dup2(fd, STDOUT_FILENO);
      ::close(fd);
    }
  };
  {
    restore guard{saved};
    action();
  }
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class ChangeDirectory : public testing::Test {
 protected:
  void SetUp() override { start_ = fs::current_path(); }
  void TearDown() override { fs::current_path(start_); }
  test_support::temp_dir dir_;
  fs::path root_ = fs::canonical(dir_.path());
  fs::path start_;
};

TEST_F(ChangeDirectory, ChangesAndHandsThePathOverWithANewline) {
  // Every byte a name can hold must reach the shell unchanged.
  const fs::path target = root_ / "a b\n$'\"-\xff";
  fs::create_directories(target);
  posix_process proc(0, nullptr);
  const auto printed = captured_stdout(root_ / "out", [&] {
    change_directory(target);
    proc.hand_over_directory(target);
  });
  EXPECT_EQ(printed, target.string() + "\n");
  EXPECT_EQ(fs::current_path(), target);
}

TEST_F(ChangeDirectory, MissingDirectoryIs7003AndChangesAndPrintsNothing) {
  fs::current_path(root_);
  const std::string gone = (root_ / "gone").string();
  const auto printed = captured_stdout(root_ / "out", [&] {
    test_support::expect_run_error(7003, [&] { change_directory(gone); }, {gone});
  });
  EXPECT_EQ(printed, "");
  EXPECT_EQ(fs::current_path(), root_);
}

// Every listed path is a real path: a symbolic link now standing in the
// place of a listed directory, or of one above it, means that directory is
// gone, whatever the link points to.
TEST_F(ChangeDirectory, ALinkInPlaceOfTheDirectoryOrAboveItIs7003AndChangesNothing) {
  fs::create_directories(root_ / "elsewhere/sub");
  fs::create_directories(root_ / "proj.real/sub");
  fs::create_symlink(root_ / "elsewhere", root_ / "proj");
  fs::create_symlink("elsewhere", root_ / "relative");
  fs::current_path(root_);
  for (const fs::path& through :
       {root_ / "proj", root_ / "proj/sub", root_ / "relative/sub", fs::path("proj")}) {
    SCOPED_TRACE(through);
    test_support::expect_run_error(7003, [&] { change_directory(through); }, {through.string()});
    EXPECT_EQ(fs::current_path(), root_);
    // The same where the system opens a component at a time.
    EXPECT_LT(open_real_directory_by_components(through, O_RDONLY), 0);
  }
  const int real = open_real_directory_by_components(root_ / "proj.real/sub", O_RDONLY);
  EXPECT_GE(real, 0);
  ::close(real);
}

// Changing needs only the right to search the directory, as cd does.
TEST_F(ChangeDirectory, ChangesToADirectoryItMaySearchButNotRead) {
  fs::permissions(root_, fs::perms::owner_all | fs::perms::others_exec | fs::perms::group_exec);
  fs::create_directories(root_ / "search only/inside");
  fs::permissions(root_ / "search only", fs::perms::owner_exec | fs::perms::others_exec);
  std::string skip;
  const std::string out = test_support::run_unprivileged(
      [&](std::string& result) {
        try {
          change_directory(root_ / "search only/inside");
          result = fs::current_path().string();
        } catch (const run_error& e) {
          result = e.what();
        }
      },
      skip);
  fs::permissions(root_ / "search only", fs::perms::owner_all);
  if (!skip.empty()) GTEST_SKIP() << skip;
  EXPECT_EQ(out, (root_ / "search only/inside").string());
}

// A hand-written list may hold a path that is not absolute: the shell is
// handed the absolute path of the directory that was made current, never
// "-" (cd's previous directory), "+1" (zsh's directory stack) or a name it
// would look up in CDPATH.
TEST_F(ChangeDirectory, APathThatIsNotAbsoluteIsHandedOverAsAnAbsoluteOne) {
  for (const char* name : {"-", "+1", "sub", "-P"}) fs::create_directories(root_ / name);
  fs::create_directories(root_ / "a/b");
  posix_process proc(0, nullptr);
  for (const char* relative : {"-", "+1", "sub", "-P", "./-", "a/../a/b"}) {
    SCOPED_TRACE(relative);
    fs::current_path(root_);
    const auto printed = captured_stdout(root_ / "out", [&] {
      change_directory(relative);
      proc.hand_over_directory(relative);
    });
    const fs::path expected = fs::weakly_canonical(root_ / relative);
    EXPECT_EQ(printed, expected.string() + "\n");
    EXPECT_EQ(fs::current_path(), expected);
  }
}

}  // namespace
}  // namespace leap::posix
