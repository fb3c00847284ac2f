// Where the mount table cannot be read (a chroot or a container without
// /proc), the drive and the file systems below it are told apart by device
// number: the walk stays on the drive that holds the current directory.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "posix/mounts/mount_point.h"
#include "support/posix/listed_tree.h"
#include "support/posix/run_command.h"
#include "support/posix/temp_dir.h"

namespace leap {
namespace {

std::size_t count_of(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

TEST(WithoutMountTable, TheWalkStaysOnTheDriveOfTheCurrentDirectory) {
  test_support::temp_dir dir;
  test_support::make_directories(dir / "drive");
  test_support::tmpfs_mount drive(dir / "drive", "1m");
  if (!drive.mounted()) GTEST_SKIP() << drive.why_not();
  test_support::make_directories(dir / "drive/work/deep");
  test_support::make_directories(dir / "drive/other");
  test_support::tmpfs_mount other(dir / "drive/other", "1m");
  ASSERT_TRUE(other.mounted()) << other.why_not();
  test_support::make_directories(dir / "drive/other/inside");

  // In a mount namespace of its own, with /proc hidden under an empty tmpfs.
  // The time limit ends a run that walks all of "/" instead.
#if defined(__SANITIZE_ADDRESS__)
  // The sanitizer reads its options and the threads from /proc: only the
  // mount table is hidden, of the shell that then becomes the program.
  const std::string hide = "mount --bind /dev/null /proc/$$/mountinfo";
  const std::string run = "exec \"$0\" /rr deep";
#else
  const std::string hide = "mount -t tmpfs none /proc";
  const std::string run = "exec timeout -s KILL 20 \"$0\" /rr deep";
#endif
  const std::string inside =
      hide + " || { echo 'cannot hide the mount table' >&2; exit 99; }; cd \"$1\" && " + run;
  // An ordinary user's shell has no privilege in the test's user namespace:
  // it mounts as root of one of its own inside that.
  const std::string unshare = ::geteuid() == 0 ? "unshare -m" : "unshare -rm";
  const auto r = test_support::run_command(
      {"/bin/sh", "-c", "exec " + unshare + " /bin/sh -c \"$2\" \"$0\" \"$1\"", LEAP_BINARY,
       dir / "drive/work", inside},
      {"XDG_CACHE_HOME=" + dir / "cache", "HOME=" + dir.path()});
  if (r.status == 99 || r.status == 127 || r.err.find("unshare") != std::string::npos) {
    GTEST_SKIP() << "no mount namespace with /proc hidden here: " << r.err;
  }
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, dir / "drive/work/deep\n");
  EXPECT_EQ(count_of(r.err, "mount table cannot be read"), 1u) << r.err;

  const std::string list =
      dir / ("cache/leap/" + posix::escape_mount_point(dir / "drive") + "_drive.dat");
  const std::string listed = test_support::read_file(list);
  for (const char* stored : {"drive", "drive/work", "drive/work/deep", "drive/other"}) {
    EXPECT_NE(listed.find(test_support::list_file_line(dir / stored)), std::string::npos)
        << stored << " missing from\n"
        << listed;
  }
  EXPECT_EQ(listed.find("inside"), std::string::npos) << "another file system was walked:\n"
                                                      << listed;
}

}  // namespace
}  // namespace leap
