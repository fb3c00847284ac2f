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
#include "support/errors/expect_run_error.h"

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
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("leap-cd-" + std::to_string(::getpid()));
    fs::create_directories(root_);
    start_ = fs::current_path();
  }
  void TearDown() override {
    fs::current_path(start_);
    fs::remove_all(root_);
  }
  fs::path root_;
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

}  // namespace
}  // namespace leap::posix
