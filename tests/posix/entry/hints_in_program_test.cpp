// The hints of the real program on standard error, and a list folder
// that cannot be written found before the walk.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>

#include "posix/mounts/mount_point.h"
#include "support/lists/list_file_line.h"
#include "support/posix/listed_tree.h"
#include "support/posix/run_command.h"
#include "support/posix/temp_dir.h"
#include "support/pty_terminal.h"

namespace leap {
namespace {

using test_support::run_command;

std::string last_line(const std::string& text) {
  const auto end = text.ends_with('\n') ? text.size() - 1 : text.size();
  const auto start = text.rfind('\n', end - 1);
  return text.substr(start == std::string::npos ? 0 : start + 1, end - (start + 1));
}

TEST(HintsInProgram, NoMatchComesAfterTheBannerAndNamesTheFileSystemAndTheTextAsTyped) {
  const test_support::listed_tree tree({"alpha"});
  const std::string mount = posix::mount_point_of(tree.top());
  const auto r =
      run_command({LEAP_BINARY, "No-Such-Dir"}, tree.environment(LEAP_BINARY), tree.top());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(last_line(r.err), "leap: no directory in the list of the file system " + mount +
                                  " contains \"No-Such-Dir\" (list made just now); leap /rr "
                                  "walks " +
                                  mount + " again");
  EXPECT_NE(r.err.find("Directory changer"), std::string::npos) << r.err;
}

// A second file system (a tmpfs) whose list has what the current one's
// lacks: the hint counts its matches and names its mount point. Lists that
// are malformed or another user's are passed over without a word, however
// many matches they hold.
TEST(HintsInProgram, NoMatchNamesTheOtherFileSystemsWhoseListsHaveMatches) {
  // The list of the tree's drive is named after the namespace's mounts.
  test_support::private_mount_namespace();
  const test_support::listed_tree tree({"alpha"});
  const std::string other = tree / "usb key";  // escaped in its list's name
  const std::string malformed = tree / "malformed";
  const std::string foreign = tree / "foreign";
  for (const std::string& point : {other, malformed, foreign})
    test_support::make_directories(point);
  test_support::tmpfs_mount other_fs(other, "64k");
  test_support::tmpfs_mount malformed_fs(malformed, "64k");
  test_support::tmpfs_mount foreign_fs(foreign, "64k");
  if (!other_fs.mounted() || !malformed_fs.mounted() || !foreign_fs.mounted()) {
    GTEST_SKIP() << other_fs.why_not();
  }
  const auto list_of = [&](const std::string& point) {
    return tree.cache_home() + "/leap/" + posix::escape_mount_point(point) + "_drive.dat";
  };
  const auto lines = [](const std::string& root, int matches) {
    std::string list = test_support::list_file_line(root);
    for (int i = 0; i < matches; ++i) {
      list += test_support::list_file_line(root + "/Wanted" + std::to_string(i));
    }
    return list;
  };
  test_support::write_file(list_of(other), lines(other, 2));
  test_support::write_file(list_of(malformed), lines(malformed, 5) + "directories(oops)\r\n");
  // Only root can give a list to another user.
  if (::geteuid() == 0) {
    test_support::write_file(list_of(foreign), lines(foreign, 9));
    ASSERT_EQ(::chown(list_of(foreign).c_str(), 65534, 65534), 0);
  }

  const std::string mount = posix::mount_point_of(tree.top());
  const auto r = run_command({LEAP_BINARY, "wanted"}, tree.environment(LEAP_BINARY), tree.top());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(last_line(r.err), "leap: no directory in the list of the file system " + mount +
                                  " contains \"wanted\" (list made just now), but 2 in the list "
                                  "of " +
                                  other +
                                  " do (leap searches the current directory's file system: cd "
                                  "there first)");
  EXPECT_EQ(r.err.find("malformed"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("foreign"), std::string::npos) << r.err;

  // From the other file system, whose own list lacks what the first one
  // holds, the hint points back.
  test_support::write_file(list_of(mount), test_support::list_file_line(mount) +
                                               test_support::list_file_line(tree / "alpha"));
  const auto back = run_command({LEAP_BINARY, "Alpha"}, tree.environment(LEAP_BINARY), other);
  EXPECT_EQ(back.status, 0);
  EXPECT_EQ(last_line(back.err), "leap: no directory in the list of the file system " + other +
                                     " contains \"Alpha\" (list made just now), but 1 in the "
                                     "list of " +
                                     mount +
                                     " does (leap searches the current directory's file system: "
                                     "cd there first)");
}

// The list's age is told from a date before the clock only; one ahead of
// it (the clock set back, a list from another machine), however far, says
// so, and one from 1970 is as old as it is.
TEST(HintsInProgram, AListDatedAheadOfTheClockSaysSoInsteadOfJustNow) {
  const test_support::listed_tree tree({"alpha"});
  const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
  const std::pair<std::int64_t, std::string> rows[] = {
      {now + 3600, "(list dated ahead of the clock)"},
      {13'569'465'600, "(list dated ahead of the clock)"},  // 2400
      {0, "(list made " + std::to_string(now / 86400) + " days ago)"},
  };
  for (const auto& [date, said] : rows) {
    SCOPED_TRACE(date);
    const timespec times[2] = {{.tv_sec = date, .tv_nsec = 0}, {.tv_sec = date, .tv_nsec = 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, tree.list_file().c_str(), times, 0), 0);
    const auto r = run_command({LEAP_BINARY, "nothing"}, tree.environment(LEAP_BINARY), tree.top());
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(last_line(r.err).find("\"nothing\" " + said + "; leap /rr walks"), std::string::npos)
        << r.err;
  }
}

// A file system that has no list yet (a tmpfs): after the report, one line
// says how many matches the other file systems' lists have, and that leap
// alone makes this one's. Where none has any, the report says all.
TEST(HintsInProgram, AFileSystemWithoutAListNamesTheOtherListsWithMatchesAfterTheReport) {
  // The list of the tree's drive is named after the namespace's mounts.
  test_support::private_mount_namespace();
  const test_support::listed_tree tree({"alpha", "alpha/Wanted"});
  const std::string bare = tree / "bare";
  test_support::make_directories(bare);
  test_support::tmpfs_mount bare_fs(bare, "64k");
  if (!bare_fs.mounted()) GTEST_SKIP() << bare_fs.why_not();
  const std::string mount = posix::mount_point_of(tree.top());

  const auto r = run_command({LEAP_BINARY, "wanted"}, tree.environment(LEAP_BINARY), bare);
  EXPECT_EQ(r.status, 7002 % 256);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("Error 7002"), std::string::npos) << r.err;
  EXPECT_LT(r.err.find("Error 7002"), r.err.find("leap: the file system")) << r.err;
  EXPECT_EQ(last_line(r.err), "leap: the file system " + bare +
                                  " has no list yet, but 1 in the list of " + mount +
                                  " contains \"wanted\" (leap searches the current directory's "
                                  "file system: cd there first); leap alone walks " +
                                  bare + " and makes its list");

  const auto none = run_command({LEAP_BINARY, "nothing"}, tree.environment(LEAP_BINARY), bare);
  EXPECT_EQ(none.status, 7002 % 256);
  EXPECT_EQ(none.err.find("leap: the file system"), std::string::npos) << none.err;
}

// Other lists that cannot be counted cost the run neither its status nor
// its memory: a sparse list of 64 GB is past what the hint reads and is
// passed over unread; one of 512 MB whose matching lines end in a line
// longer than any is read a piece at a time up to that line. Neither is
// named, and the list with matches still is.
TEST(HintsInProgram, HugeOtherListsAreSkippedQuietly) {
  // The list of the tree's drive is named after the namespace's mounts.
  test_support::private_mount_namespace();
  const test_support::listed_tree tree({"alpha"});
  const std::string other = tree / "other";
  const std::string huge = tree / "huge";
  const std::string sparse = tree / "sparse";
  for (const std::string& point : {other, huge, sparse}) test_support::make_directories(point);
  test_support::tmpfs_mount other_fs(other, "64k");
  test_support::tmpfs_mount huge_fs(huge, "64k");
  test_support::tmpfs_mount sparse_fs(sparse, "64k");
  if (!other_fs.mounted() || !huge_fs.mounted() || !sparse_fs.mounted()) {
    GTEST_SKIP() << other_fs.why_not();
  }
  const auto list_of = [&](const std::string& point) {
    return tree.cache_home() + "/leap/" + posix::escape_mount_point(point) + "_drive.dat";
  };
  test_support::write_file(list_of(other), test_support::list_file_line(other + "/Wanted"));
  for (const auto& [point, size] : {std::pair{huge, off_t{64} << 30}, {sparse, off_t{512} << 20}}) {
    test_support::write_file(list_of(point), test_support::list_file_line(point + "/Wanted1") +
                                                 test_support::list_file_line(point + "/Wanted2"));
    ASSERT_EQ(::truncate(list_of(point).c_str(), size), 0);
  }
#if defined(__SANITIZE_ADDRESS__)
  const std::string limit;  // the address sanitizer reserves more address space than that
#else
  const std::string limit = "ulimit -v 1000000; ";
#endif
  const auto r =
      run_command({"/bin/bash", "-c", limit + "exec timeout -s KILL 20 \"$0\" wanted", LEAP_BINARY},
                  tree.environment(LEAP_BINARY), tree.top());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_NE(last_line(r.err).find("but 1 in the list of " + other + " does"), std::string::npos)
      << r.err;
  EXPECT_EQ(r.err.find(huge), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find(sparse), std::string::npos) << r.err;
}

TEST(HintsInProgram, AGoneDirectoryFollowsTheReportAndSaysTheListIsOutOfDate) {
  const test_support::listed_tree tree({"alpha", "alpha/gone"});
  ASSERT_EQ(::rmdir((tree / "alpha/gone").c_str()), 0);
  const auto r = run_command({LEAP_BINARY, "gone"}, tree.environment(LEAP_BINARY), tree.top());
  EXPECT_EQ(r.status, 91);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("7003"), std::string::npos) << r.err;
  EXPECT_EQ(last_line(r.err), "leap: " + (tree / "alpha/gone") +
                                  " is listed but no longer exists: the list is out of date; "
                                  "leap /rr walks the file system again");
}

// The list folder on a read-only file system: the run ends with the
// error of the save before it reads a single directory, with or without a
// terminal.
TEST(HintsInProgram, AnUnwritableListDirectoryIsFoundBeforeTheWalk) {
  test_support::temp_dir dir;
  test_support::make_directories(dir / "drive");
  test_support::make_directories(dir / "cache");
  test_support::tmpfs_mount drive(dir / "drive", "64k");
  test_support::tmpfs_mount cache(dir / "cache", "64k");
  if (!drive.mounted() || !cache.mounted()) GTEST_SKIP() << cache.why_not();
  test_support::make_directories(dir / "drive/a/b");
  test_support::make_directories(dir / "cache/leap");
  ASSERT_TRUE(cache.remount(true));
  const std::vector<std::string> env = {"XDG_CACHE_HOME=" + (dir / "cache")};
  for (const char* option : {"/rr", "--update"}) {
    SCOPED_TRACE(option);
    const auto r = run_command({LEAP_BINARY, option}, env, dir / "drive");
    EXPECT_EQ(r.status, 7019 % 256) << r.err;
    EXPECT_NE(r.err.find("cannot create the list file " + (dir / "cache/leap/")), std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find("Searching"), std::string::npos) << r.err;  // nothing walked
  }
  // On a terminal, where a walk would show its progress line at once.
  test_support::pty_options options;
  options.environment.push_back(env[0]);
  options.working_directory = dir / "drive";
  options.cols = 240;
  test_support::pty_terminal t({LEAP_BINARY, "/rr"}, options);
  EXPECT_EQ(t.wait_exit(), 7019 % 256);
  EXPECT_TRUE(t.shows("cannot create the list file " + (dir / "cache/leap/"))) << t.screen_text();
  EXPECT_EQ(t.output().find("Searching"), std::string::npos) << t.screen_text();
}

}  // namespace
}  // namespace leap
