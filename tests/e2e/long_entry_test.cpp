// The longest list entry there may be (a megabyte): the list window shows
// its end in a row, and the memory of the run stays near the size of the
// list itself.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "list/list_syntax.h"
#include "posix/mounts/mount_point.h"
#include "support/posix/listed_tree.h"
#include "support/pty_terminal.h"

namespace leap {
namespace {

constexpr const char* kTime = "/usr/bin/time";

TEST(LongEntry, ShowingItTakesMemoryForTheRowNotForTheEntry) {
  if (::access(kTime, X_OK) != 0) GTEST_SKIP() << kTime << " (GNU time) is not installed";
  const test_support::listed_tree tree({"alpha"});
  const std::string list = tree.cache_home() + "/leap/" +
                           posix::escape_mount_point(posix::mount_point_of(tree.top())) +
                           "_drive.dat";
  {
    // The line, its carriage return included, is the longest a list holds.
    std::ofstream out(list, std::ios::app | std::ios::binary);
    out << "directories(\"/" << std::string(longest_line - 21, 'x') << "end\")\r\n";
  }
  test_support::pty_options options;
  options.environment = tree.environment(LEAP_BINARY);
  options.working_directory = tree.top();
  test_support::pty_terminal t(
      {"/bin/sh", "-c", "exec \"$0\" -f %M -o rss \"$1\" >stdout", kTime, LEAP_BINARY}, options);
  ASSERT_TRUE(t.wait_for_text("xxxend")) << t.screen_text();
  t.send("\x1b");
  ASSERT_EQ(t.wait_exit(), 0);
  // The list is read (1 MB) and the rest is a small constant. Cutting the
  // row from the whole entry took 23 times the entry.
  const long peak_kb = std::stol(test_support::read_file(tree / "rss"));
#if defined(__SANITIZE_ADDRESS__)
  const long most_kb = 48L * 1024;  // the sanitizer's own memory
#else
  const long most_kb = 16L * 1024;
#endif
  EXPECT_LT(peak_kb, most_kb) << "peak resident memory " << peak_kb << " kB";
}

}  // namespace
}  // namespace leap
