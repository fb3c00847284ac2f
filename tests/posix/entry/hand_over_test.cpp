// The hand-over of the chosen directory on standard output, and where the
// list folder is made: a path that cannot be delivered, or a HOME that is
// not there, is an error report, never a quiet success.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "posix/mounts/mount_point.h"
#include "support/posix/listed_tree.h"
#include "support/posix/run_command.h"
#include "support/posix/temp_dir.h"

namespace leap {
namespace {

using test_support::run_command;

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(HandOver, AnUndeliveredPathIsAnErrorReport) {
  const test_support::listed_tree tree({"unique-target"});
  struct undelivered {
    const char* name;
    std::string script;  // $0 is the program
  };
  const undelivered cases[] = {
      {"a full disk", "exec \"$0\" unique >/dev/full"},
      {"a closed standard output", "exec \"$0\" unique >&-"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto r = run_command({"/bin/sh", "-c", c.script, LEAP_BINARY},
                               tree.environment(LEAP_BINARY), tree.top());
    EXPECT_EQ(r.status, 7031 % 256) << r.err;
    EXPECT_TRUE(contains(r.err, "7031")) << r.err;
    EXPECT_TRUE(contains(r.err, "standard output")) << r.err;
  }
}

// The list folder below HOME: a HOME that does not exist is reported,
// and nothing is made from "/" down to it.
TEST(HandOver, AMissingHomeIsPathNotFoundAndNothingIsCreated) {
  test_support::temp_dir dir;
  test_support::make_directories(dir / "drive");
  test_support::tmpfs_mount drive(dir / "drive", "1m");
  if (!drive.mounted()) GTEST_SKIP() << drive.why_not();
  test_support::make_directories(dir / "drive/alpha");
  const std::string home = dir / "nonexistent/home";
  const auto r =
      run_command({LEAP_BINARY, "/rr", "alpha"}, {"XDG_CACHE_HOME", "HOME=" + home}, dir / "drive");
  EXPECT_EQ(r.status, 7003 % 256) << r.err;
  EXPECT_TRUE(contains(r.err, "7003")) << r.err;
  EXPECT_TRUE(contains(r.err, home)) << r.err;
  EXPECT_TRUE(contains(r.err, "HOME")) << r.err;
  EXPECT_EQ(test_support::list_names(dir.path()), std::vector<std::string>{"drive"});
}

}  // namespace
}  // namespace leap
