// The real program from the command line, without a terminal: the
// conventions of a POSIX command, the list file of a drive, and the error
// report with its exit status.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include "posix/mounts/mount_point.h"
#include "support/posix/listed_tree.h"
#include "support/posix/run_command.h"
#include "support/posix/temp_dir.h"

namespace leap {
namespace {

using test_support::run_command;
using test_support::temp_dir;

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// A long home path does not widen the help: the list folder stands on a
// line of its own and every other line fits in 80 columns.
TEST(Entry, HelpFitsEightyColumnsWhateverTheHome) {
  const std::string home = "/home/" + std::string(70, 'n');
  const auto help = run_command({LEAP_BINARY, "--help"}, {"HOME=" + home, "XDG_CACHE_HOME"});
  ASSERT_EQ(help.status, 0);
  const std::string folder_line = "  " + home + "/.cache/leap/";
  bool folder_shown = false;
  std::size_t start = 0;
  for (std::size_t end; (end = help.out.find('\n', start)) != std::string::npos; start = end + 1) {
    const std::string line = help.out.substr(start, end - start);
    if (line == folder_line) {
      folder_shown = true;
      continue;
    }
    EXPECT_LE(line.size(), 80u) << line;
  }
  EXPECT_TRUE(folder_shown) << help.out;
}

TEST(Entry, HelpVersionAndInitFollowTheConventions) {
  const auto help = run_command({LEAP_BINARY, "--help"}, {"XDG_CACHE_HOME=/x/cache"});
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(contains(help.out, "Usage: leap")) << help.out;
  EXPECT_TRUE(contains(help.out, "/x/cache/leap/")) << help.out;
  EXPECT_TRUE(contains(help.out, "--init")) << help.out;
  EXPECT_EQ(run_command({LEAP_BINARY, "-h"}).out, run_command({LEAP_BINARY, "--help"}).out);

  const auto version = run_command({LEAP_BINARY, "--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("leap ", 0), 0u) << version.out;
  // One version: the banner of a run names the one --version prints.
  const test_support::listed_tree tree({});
  const auto run =
      run_command({LEAP_BINARY, "nothing-here"}, tree.environment(LEAP_BINARY), tree.top());
  const std::string number = version.out.substr(5, version.out.size() - 6);
  EXPECT_TRUE(contains(run.err, "Directory changer v" + number + " ")) << version.out << run.err;

  const auto bad_shell = run_command({LEAP_BINARY, "--init", "tcsh"});
  EXPECT_EQ(bad_shell.status, 2);
  EXPECT_EQ(bad_shell.out, "");
  EXPECT_TRUE(contains(bad_shell.err, "bash")) << bad_shell.err;
}

// A first search on a new machine finds no list folder: a path not found;
// with the folder there, a file not found. Either says how to make the list.
TEST(Entry, ASearchWithoutAListIsPathOrFileNotFound) {
  for (const bool folder : {false, true}) {
    SCOPED_TRACE(folder ? "the list folder there" : "no list folder");
    temp_dir cache;
    if (folder) test_support::make_directories(cache / "leap");
    const auto r = run_command({LEAP_BINARY, "dos"}, {"XDG_CACHE_HOME=" + cache.path()});
    EXPECT_EQ(r.status, folder ? 90 : 91);
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(contains(r.err, folder ? "7002" : "7003")) << r.err;
    EXPECT_TRUE(contains(r.err, cache.path() + "/leap/")) << r.err;
    EXPECT_TRUE(contains(r.err, "_drive.dat")) << r.err;
    EXPECT_TRUE(contains(r.err, "leap --update to make it")) << r.err;
  }
}

TEST(Entry, AMalformedListIsReportedWithItsLine) {
  temp_dir cache;
  temp_dir tree;
  // The list file of whatever drive holds the temporary tree.
  const std::string name =
      posix::escape_mount_point(posix::mount_point_of(tree.path())) + "_drive.dat";
  test_support::make_directories(cache / "leap");
  test_support::write_file(cache / ("leap/" + name), "directories(\"/\")\r\ndirectories \r\n");
  const auto r = run_command({LEAP_BINARY, "x"}, {"XDG_CACHE_HOME=" + cache.path()}, tree.path());
  EXPECT_EQ(r.status, 1407 % 256);
  EXPECT_TRUE(contains(r.err, "1407")) << r.err;
  EXPECT_TRUE(contains(r.err, "line 2")) << r.err;
  EXPECT_TRUE(contains(r.err, name)) << r.err;
}

// A drive of its own: a tmpfs mounted in the test's directory.
TEST(Entry, TheFirstRunWalksTheDriveAndLaterRunsLoadItsList) {
  temp_dir dir;
  test_support::make_directories(dir / "drive");
  test_support::tmpfs_mount drive(dir / "drive", "1m");
  if (!drive.mounted()) GTEST_SKIP() << drive.why_not();
  test_support::make_directories(dir / "drive/projects/alpha/src");
  test_support::make_directories(dir / "drive/notes");
  const std::vector<std::string> env = {"XDG_CACHE_HOME=" + (dir / "cache")};

  // No list yet (not even its folder), so a run with a search text fails
  // without walking.
  EXPECT_EQ(run_command({LEAP_BINARY, "alpha"}, env, dir / "drive/notes").status, 91);

  // "/rr" with a text walks, saves, and changes to the one match.
  const auto walked = run_command({LEAP_BINARY, "/rr", "alpha/s"}, env, dir / "drive/notes");
  EXPECT_EQ(walked.status, 0) << walked.err;
  EXPECT_EQ(walked.out, dir / "drive/projects/alpha/src\n");
  // The list is named after the mount point, escaped as systemd names units.
  const std::string list =
      dir / ("cache/leap/" + posix::escape_mount_point(dir / "drive") + "_drive.dat");
  EXPECT_EQ(test_support::list_names(dir / "cache/leap"),
            std::vector<std::string>{posix::escape_mount_point(dir / "drive") + "_drive.dat"});
  // The root first, then the walk in the file system's order.
  const std::string saved = test_support::read_file(list);
  const std::string root_line = "directories(\"" + (dir / "drive") + "\")\r\n";
  EXPECT_EQ(saved.rfind(root_line, 0), 0u) << saved;
  for (const char* sub : {"projects", "projects/alpha", "projects/alpha/src", "notes"}) {
    EXPECT_TRUE(contains(saved, "directories(\"" + (dir / "drive/") + sub + "\")\r\n")) << sub;
  }
  EXPECT_EQ(std::count(saved.begin(), saved.end(), '\n'), 5);
  struct stat info;
  ASSERT_EQ(::stat((dir / "cache/leap").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);

  // A directory made since is not in the list: the later run loads the list
  // and does not walk.
  test_support::make_directories(dir / "drive/projects/beta");
  const auto loaded = run_command({LEAP_BINARY, "BETA"}, env, dir / "drive/notes");
  EXPECT_EQ(loaded.status, 0);
  EXPECT_EQ(loaded.out, "");
  const auto matched = run_command({LEAP_BINARY, "NOTES"}, env, dir / "drive/projects");
  EXPECT_EQ(matched.out, dir / "drive/notes\n");
}

// A USB disk labelled with a few dozen letters beyond ASCII: escaped, its
// mount point would name a list file longer than a file name may be.
TEST(Entry, AMountPointOfALongNameBeyondAsciiHasAListOfItsOwn) {
  temp_dir dir;
  std::string label;
  for (int i = 0; i < 60; ++i) label += "\xc3\xa9";  // é
  const std::string point = dir / label;
  test_support::make_directories(point);
  test_support::tmpfs_mount drive(point, "1m");
  if (!drive.mounted()) GTEST_SKIP() << drive.why_not();
  test_support::make_directories(point + "/sub/deeper");
  const std::vector<std::string> env = {"XDG_CACHE_HOME=" + (dir / "cache")};

  const auto updated = run_command({LEAP_BINARY, "--update"}, env, point);
  ASSERT_EQ(updated.status, 0) << updated.err;
  const std::vector<std::string> lists = test_support::list_names(dir / "cache/leap");
  ASSERT_EQ(lists.size(), 1u);
  EXPECT_EQ(lists[0], posix::escape_mount_point(point) + "_drive.dat");
  EXPECT_LE(lists[0].size(), 255u - 7);

  // The whole list, as `leap` alone loads it, and a search in it.
  const auto listed = run_command({LEAP_BINARY, "--list"}, env, point + "/sub");
  EXPECT_EQ(listed.status, 0) << listed.err;
  EXPECT_EQ(listed.out, point + "\n" + point + "/sub\n" + point + "/sub/deeper\n");
  const auto found = run_command({LEAP_BINARY, "deeper"}, env, point);
  EXPECT_EQ(found.status, 0) << found.err;
  EXPECT_EQ(found.out, point + "/sub/deeper\n");
  // A walk again replaces the same list.
  const auto again = run_command({LEAP_BINARY, "/rr", "sub/d"}, env, point);
  EXPECT_EQ(again.out, point + "/sub/deeper\n") << again.err;
  EXPECT_EQ(test_support::list_names(dir / "cache/leap"), lists);
}

}  // namespace
}  // namespace leap
