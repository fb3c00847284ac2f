// The POSIX side of the list files: where they live, the drive a directory is
// on, and a save that fails leaving the previous list whole.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "error/exit_status.h"
#include "error/run_error.h"
#include "list/directory_list.h"
#include "posix/entry/posix_process.h"
#include "posix/errors/system_error.h"
#include "posix/files/posix_file_system.h"
#include "posix/mounts/mount_point.h"
#include "support/errors/expect_run_error.h"
#include "support/posix/temp_dir.h"

namespace leap {
namespace {

using test_support::temp_dir;

TEST(ListDirectory, FollowsTheCacheDirectoryRules) {
  struct where {
    const char* xdg;
    const char* home;
    const char* expected;
  };
  const where cases[] = {
      {"/x/cache", "/home/u", "/x/cache/leap/"},
      {nullptr, "/home/u", "/home/u/.cache/leap/"},
      {"relative/cache", "/home/u", "/home/u/.cache/leap/"},  // not absolute: ignored
      {"", "/home/u/", "/home/u/.cache/leap/"},
      {nullptr, nullptr, ""},  // nothing known: the current directory
      {nullptr, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.xdg ? c.xdg : "(unset)") + " " + (c.home ? c.home : "(unset)"));
    EXPECT_EQ(posix::list_directory_from(c.xdg, c.home), c.expected);
  }
}

TEST(ListDirectory, IsCreatedWithItsParentsPrivately) {
  temp_dir dir;
  posix::posix_process proc(0, nullptr);
  const std::string home = dir / "a/b/leap/";
  proc.prepare_list_folder(home);
  struct stat info;
  ASSERT_EQ(::stat(home.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  proc.prepare_list_folder(home);  // already there: fine

  test_support::write_file(dir / "file", "");
  const std::string inside_a_file = dir / "file/leap";
  test_support::expect_run_error(error_number::path_not_found,
                                 [&] { proc.prepare_list_folder(inside_a_file + "/"); },
                                 {inside_a_file});
}

TEST(CommandLine, IsTheArgumentsJoinedByBlanks) {
  const char* argv[] = {"leap", "  \tdos", "a  b", ""};
  EXPECT_EQ(posix::join_arguments(4, argv), "dos a  b ");
  EXPECT_EQ(posix::join_arguments(1, argv), "");
  const char* blanks[] = {"leap", " ", "\t"};
  EXPECT_EQ(posix::join_arguments(3, blanks), "");
}

TEST(Drive, MountPointsAreMatchedByWholeComponents) {
  EXPECT_TRUE(posix::holds_path("/", "/anything"));
  EXPECT_TRUE(posix::holds_path("/home", "/home"));
  EXPECT_TRUE(posix::holds_path("/home", "/home/u"));
  EXPECT_FALSE(posix::holds_path("/home", "/homes"));
  EXPECT_FALSE(posix::holds_path("/home/u", "/home"));
  EXPECT_EQ(posix::unescape_mountinfo("/media/usb\\040key"), "/media/usb key");
  EXPECT_EQ(posix::unescape_mountinfo("/a\\134b"), "/a\\b");
}

TEST(Drive, ListFileNamesEscapeTheMountPoint) {
  struct escaped {
    const char* mount_point;
    const char* letter;
  };
  const escaped cases[] = {
      {"/", "-"},
      {"/home", "home"},
      {"/media/usb key", "media-usb\\x20key"},
      {"/mnt/a-b", "mnt-a\\x2db"},
      {"/.hidden/x.y", "\\x2ehidden-x.y"},
      {"/caf\xc3\xa9", "caf\\xc3\\xa9"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mount_point);
    EXPECT_EQ(posix::escape_mount_point(c.mount_point), c.letter);
  }
}

// A name too long for a file keeps its start, cut between whole escapes,
// and ends with a hash of the whole mount point that must never change: it
// names stored list files.
TEST(Drive, ATooLongListNameKeepsItsStartAndEndsWithAFixedHash) {
  EXPECT_EQ(posix::fnv1a_64(""), 0xcbf29ce484222325u);
  EXPECT_EQ(posix::fnv1a_64("a"), 0xaf63dc4c8601ec8cu);
  EXPECT_EQ(posix::fnv1a_64("foobar"), 0x85944171f73967e8u);

  std::string letters;
  for (int i = 0; i < 60; ++i) letters += "\xc3\xa9";  // é
  std::string kept = "media-u-";
  for (int i = 0; i < 26; ++i) kept += "\\xc3\\xa9";
  kept += "\\xc3";  // the 53rd whole escape: the 54th would not fit
  const std::string name = posix::escape_mount_point("/media/u/" + letters);
  EXPECT_EQ(name, kept + "~11832e820cd6aa37");
  // With "_drive.dat" and a save's temporary suffix, still a file name.
  EXPECT_LE(name.size() + std::string("_drive.dat.a1B2c3").size(), 255u);

  // At the limit a name stays whole; beyond it, mount points that share
  // their start still have lists of their own.
  const std::string longest(posix::longest_list_name, 'a');
  EXPECT_EQ(posix::escape_mount_point("/" + longest), longest);
  const std::string a = posix::escape_mount_point("/" + longest + "a");
  const std::string b = posix::escape_mount_point("/" + longest + "b");
  EXPECT_LE(a.size(), posix::longest_list_name);
  EXPECT_NE(a, b);
  EXPECT_EQ(a.substr(0, 200), b.substr(0, 200));
}

TEST(Drive, IsTheMountPointThatHoldsTheDirectory) {
  temp_dir dir;
  test_support::make_directories(dir / "mnt/inner");
  EXPECT_EQ(posix::mount_point_of(dir / "mnt/inner"), posix::mount_point_of(dir.path()));
  test_support::tmpfs_mount mount(dir / "mnt", "1m");
  if (!mount.mounted()) GTEST_SKIP() << mount.why_not();
  test_support::make_directories(dir / "mnt/inner");
  EXPECT_EQ(posix::mount_point_of(dir / "mnt/inner"), dir / "mnt");
  EXPECT_EQ(posix::mount_point_of(dir / "mnt"), dir / "mnt");
  EXPECT_NE(posix::mount_point_of(dir.path()), dir / "mnt");
}

// The names of the subdirectories `walk` gives, each with those of its own
// below it ("a/b").
std::vector<std::string> walked_names(directory_walk& walk, const std::string& above = "") {
  std::vector<std::string> names;
  std::string_view name;
  while (walk.next(name)) {
    const std::string path = above + std::string(name);
    names.push_back(path);
    for (std::string& below : walked_names(*walk.descend(), path + "/")) names.push_back(below);
  }
  return names;
}

// With many thousands of mounts the kernel takes seconds to produce the
// mount table: the drive, the other drives and the walk of a run all come
// from one reading of it.
TEST(Drive, TheMountTableIsReadOnceForTheDriveTheOtherDrivesAndTheWalk) {
  temp_dir dir;
  test_support::make_directories(dir / "plain/below");
  test_support::make_directories(dir / "mounted/inner");
  char real[PATH_MAX];
  ASSERT_NE(::realpath(dir.path().c_str(), real), nullptr);
  const std::string top = real;
  int reads = 0;
  // A table in which "mounted" is a mount point, which only this table says.
  posix::posix_file_system fs({}, [&] {
    ++reads;
    return std::optional<std::vector<std::string>>({"/", top, top + "/mounted", "/elsewhere"});
  });
  const drive_info drive = fs.current_drive();
  EXPECT_EQ(fs.current_drive().root, drive.root);
  std::vector<std::string> others;
  for (const drive_info& other : fs.other_drives()) others.push_back(other.root);
  std::vector<std::string> expected_others{"/", top, top + "/mounted", "/elsewhere"};
  std::erase(expected_others, drive.root);
  EXPECT_EQ(others, expected_others);
  std::vector<std::string> names = walked_names(*fs.walk_drive(top));
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"mounted", "plain", "plain/below"}));
  EXPECT_EQ(reads, 1);
}

TEST(ErrorCodes, ErrnoMapsToTheMsDosCode) {
  using posix::dos_code_for;
  EXPECT_EQ(dos_code_for(ENOENT), 2);
  EXPECT_EQ(dos_code_for(ENOENT, posix::missing_means::path), 3);
  EXPECT_EQ(dos_code_for(ENOTDIR), 3);
  EXPECT_EQ(dos_code_for(EMFILE), 4);
  EXPECT_EQ(dos_code_for(EACCES), 5);
  EXPECT_EQ(dos_code_for(EPERM), 5);
  EXPECT_EQ(dos_code_for(EISDIR), 5);
  EXPECT_EQ(dos_code_for(EROFS), 19);
  EXPECT_EQ(dos_code_for(EIO), 31);
  EXPECT_EQ(dos_code_for(ELOOP), 31);
}

// A save that fails must leave the previous list byte for byte and no
// temporary file behind.
class FailedSave : public testing::Test {
 protected:
  temp_dir dir;
  posix::posix_file_system fs;
  posix::posix_process proc{0, nullptr};

  std::string list() const { return dir / "mnt/-_drive.dat"; }

  void save(std::size_t count, std::size_t name_length) {
    record_store store;
    for (std::size_t i = 0; i < count; ++i) {
      store.append_record(record_kind::directories,
                          "/" + std::to_string(i) + std::string(name_length, 'x'));
    }
    save_directory_list(fs, proc, store, list());
  }

  int failed_save_number(std::size_t count, std::size_t name_length) {
    try {
      save(count, name_length);
    } catch (const run_error& e) {
      EXPECT_NE(std::string(e.what()).find(list()), std::string::npos) << e.what();
      return e.number();
    }
    return 0;
  }
};

TEST_F(FailedSave, OnAFullDiskIsDiskFullAndKeepsTheOldList) {
  test_support::make_directories(dir / "mnt");
  test_support::tmpfs_mount mount(dir / "mnt", "64k");
  if (!mount.mounted()) GTEST_SKIP() << mount.why_not();
  save(10, 10);
  const std::string before = test_support::read_file(list());
  EXPECT_EQ(failed_save_number(2000, 100), error_number::disk_full);
  // A list large enough that its lines are made on several threads.
  EXPECT_EQ(failed_save_number(200000, 20), error_number::disk_full);
  EXPECT_EQ(exit_status::for_error(error_number::disk_full), 88);
  EXPECT_EQ(test_support::read_file(list()), before);
  EXPECT_EQ(test_support::list_names(dir / "mnt"), std::vector<std::string>{"-_drive.dat"});
}

TEST_F(FailedSave, OnAReadOnlyFileSystemKeepsTheOldList) {
  test_support::make_directories(dir / "mnt");
  test_support::tmpfs_mount mount(dir / "mnt", "1m");
  if (!mount.mounted()) GTEST_SKIP() << mount.why_not();
  save(3, 3);
  const std::string before = test_support::read_file(list());
  ASSERT_TRUE(mount.remount(true));
  EXPECT_EQ(failed_save_number(5, 5), error_number::dos_error_base + 19);
  EXPECT_EQ(test_support::read_file(list()), before);
  ASSERT_TRUE(mount.remount(false));
}

TEST_F(FailedSave, IntoAMissingDirectoryIsPathNotFound) {
  EXPECT_EQ(failed_save_number(1, 1), error_number::path_not_found);
}

}  // namespace
}  // namespace leap
