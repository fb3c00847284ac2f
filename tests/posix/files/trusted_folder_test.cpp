// The list folder and its list files as another user could reach them: the
// real program run as a user of its own (through setpriv, so as root),
// with folders and files that a second user owns or can write.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "posix/mounts/mount_point.h"
#include "support/lists/list_file_line.h"
#include "support/posix/run_command.h"
#include "support/posix/temp_dir.h"

namespace leap {
namespace {

using test_support::command_result;
using test_support::make_directories;
using test_support::write_file;

constexpr uid_t user = 65534;   // the one who runs the program
constexpr uid_t other = 65533;  // another user of the machine

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

class TrustedFolder : public testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "running as a second user needs root";
    if (::access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "no /usr/bin/setpriv";
    char resolved[PATH_MAX];
    ASSERT_NE(::realpath(dir_.path().c_str(), resolved), nullptr);
    top_ = resolved;
    ASSERT_EQ(::chmod(top_.c_str(), 0755), 0);
    // The drive the runs walk: a file system of its own.
    drive_ = top_ + "/drive";
    make_directories(drive_);
    mount_.emplace(drive_, "1m");
    if (!mount_->mounted()) GTEST_SKIP() << mount_->why_not();
    // The user's own tree, where the runs start, and a directory that
    // another user would like the user's shell to go to.
    make(top_ + "/home", user, 0755);
    make(drive_ + "/work", user, 0755);
    make(drive_ + "/work/merger", user, 0755);
    make(drive_ + "/elsewhere", other, 0755);
    make(drive_ + "/elsewhere/merger", other, 0755);
    make(drive_ + "/sticky", 0, 01777);
  }

  // A folder made by root and given to `owner` with `mode`.
  static void make(const std::string& path, uid_t owner, mode_t mode) {
    make_directories(path);
    ASSERT_EQ(::chown(path.c_str(), owner, owner), 0);
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
  }
  static void give(const std::string& path, uid_t owner, mode_t mode) {
    ASSERT_EQ(::lchown(path.c_str(), owner, owner), 0);
    if (mode != 0) {
      ASSERT_EQ(::chmod(path.c_str(), mode), 0);
    }
  }

  // The list file's name for a run in the user's tree.
  std::string list_name() const { return posix::escape_mount_point(drive_) + "_drive.dat"; }

  // A list file that sends a search for "merger" to another user's directory.
  std::string planted_list() const {
    return test_support::list_file_line(drive_) +
           test_support::list_file_line(drive_ + "/elsewhere/merger");
  }

  // The program as the user, with XDG_CACHE_HOME `cache` (none: neither it
  // nor HOME set, so the list lives in the current directory).
  command_result run(const std::vector<std::string>& args, const std::string& cache,
                     const std::string& where = {}) const {
    std::vector<std::string> command = {"/usr/bin/setpriv", "--reuid=" + std::to_string(user),
                                        "--regid=" + std::to_string(user), "--clear-groups",
                                        LEAP_BINARY};
    command.insert(command.end(), args.begin(), args.end());
    std::vector<std::string> env = {"HOME", "LANG=C.UTF-8"};
    env.push_back(cache.empty() ? "XDG_CACHE_HOME" : "XDG_CACHE_HOME=" + cache);
    return test_support::run_command(command, env, where.empty() ? drive_ + "/work" : where);
  }

  static mode_t mode_of(const std::string& path) {
    struct stat info;
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
  }

  test_support::temp_dir dir_;
  std::string top_;
  std::string drive_;
  std::optional<test_support::tmpfs_mount> mount_;
};

// A folder on the way that another user can write or owns: nothing is
// written there, and a list there is not read.
TEST_F(TrustedFolder, AFolderAnotherUserCanChangeEndsTheRunBeforeAnythingIsWritten) {
  struct unsafe {
    const char* name;
    std::function<void(const std::string& top)> make;
    const char* cache;  // XDG_CACHE_HOME below the top
    const char* named;  // the folder the report names, below the top
    const char* why;
  };
  const unsafe cases[] = {
      {"a parent every user can write (not sticky)",
       [](const std::string& top) { make(top + "/open", 0, 0777); }, "/open/cache", "/open",
       "other users can write"},
      {"a parent its group can write",
       [](const std::string& top) { make(top + "/group", 0, 0775); }, "/group/cache", "/group",
       "other users can write"},
      {"a cache folder of another user",
       [](const std::string& top) {
         make(top + "/theirs", other, 0755);
         make(top + "/theirs/leap", other, 0755);
       },
       "/theirs", "/theirs", "belongs to another user (uid 65533)"},
      {"a link of another user in a sticky folder",
       [](const std::string& top) {
         make(top + "/tmp", 0, 01777);
         make(top + "/home/cache", user, 0700);
         ASSERT_EQ(::symlink((top + "/home/cache").c_str(), (top + "/tmp/cache").c_str()), 0);
         give(top + "/tmp/cache", other, 0);
       },
       "/tmp/cache", "/tmp/cache", "symbolic link"},
  };
  for (const unsafe& c : cases) {
    SCOPED_TRACE(c.name);
    c.make(top_);
    const std::string cache = top_ + c.cache;
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--update"}, {"merger"}, {}}) {
      SCOPED_TRACE(args.empty() ? "leap" : args[0]);
      const command_result r = run(args, cache);
      EXPECT_EQ(r.status, 7005 % 256) << r.err;
      EXPECT_EQ(r.out, "");
      EXPECT_TRUE(contains(r.err, "7005")) << r.err;
      EXPECT_TRUE(contains(r.err, top_ + c.named)) << r.err;
      EXPECT_TRUE(contains(r.err, c.why)) << r.err;
    }
    struct stat info;
    if (std::string(c.cache) != "/theirs") {
      EXPECT_NE(::stat((cache + "/leap").c_str(), &info), 0) << "made " << cache << "/leap";
    }
  }
}

// A list file that another user planted is not loaded, in the list folder
// and in the current directory where the list lives without HOME and
// XDG_CACHE_HOME; one of the user's own is.
TEST_F(TrustedFolder, AListFileOfAnotherUserIsNotLoaded) {
  make(top_ + "/home/cache", user, 0700);
  make(top_ + "/home/cache/leap", user, 0700);
  for (const bool in_current_directory : {false, true}) {
    SCOPED_TRACE(in_current_directory ? "in the current directory" : "in the list folder");
    const std::string folder =
        in_current_directory ? drive_ + "/sticky" : top_ + "/home/cache/leap";
    const std::string cache = in_current_directory ? "" : top_ + "/home/cache";
    const std::string where = in_current_directory ? folder : drive_ + "/work";
    const std::string list = folder + "/" + list_name();
    write_file(list, planted_list());
    give(list, other, 0644);
    const command_result planted = run({"merger"}, cache, where);
    EXPECT_EQ(planted.status, 7005 % 256) << planted.err;
    EXPECT_EQ(planted.out, "");
    EXPECT_TRUE(contains(planted.err, list_name())) << planted.err;
    EXPECT_TRUE(contains(planted.err, "belongs to another user (uid 65533)")) << planted.err;
    // Nor replaced: the user cannot tell what it was for.
    EXPECT_EQ(run({"--update"}, cache, where).status, 7005 % 256);

    ASSERT_EQ(::unlink(list.c_str()), 0);
    write_file(list, planted_list());
    give(list, user, 0600);
    const command_result own = run({"merger"}, cache, where);
    EXPECT_EQ(own.status, 0) << own.err;
    EXPECT_EQ(own.out, drive_ + "/elsewhere/merger\n");
    ASSERT_EQ(::unlink(list.c_str()), 0);
  }
}

// What the program makes is the user's alone, in a sticky folder such as
// /tmp too; a list file of a wider mode is tightened when it is replaced.
TEST_F(TrustedFolder, ListFilesAreTheUsersAloneAndAStickyFolderIsSafe) {
  make(top_ + "/tmp", 0, 01777);
  for (const char* at : {"/home/cache", "/tmp/cache"}) {
    SCOPED_TRACE(at);
    const std::string cache = top_ + at;
    const command_result made = run({"--update"}, cache);
    ASSERT_EQ(made.status, 0) << made.err;
    const std::string list = cache + "/leap/" + list_name();
    EXPECT_EQ(mode_of(cache + "/leap"), 0700u);
    EXPECT_EQ(mode_of(list), 0600u);
    ASSERT_EQ(::chmod(list.c_str(), 0644), 0);
    const command_result again = run({"--update"}, cache);
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(mode_of(list), 0600u);
    const command_result found = run({"work/merger"}, cache);
    EXPECT_EQ(found.status, 0) << found.err;
    EXPECT_EQ(found.out, drive_ + "/work/merger\n");
  }
  // Without HOME and XDG_CACHE_HOME the list lives in the current directory.
  const command_result here = run({"--update"}, "", drive_ + "/sticky");
  EXPECT_EQ(here.status, 0) << here.err;
  EXPECT_EQ(mode_of(drive_ + "/sticky/" + list_name()), 0600u);
}

}  // namespace
}  // namespace leap
