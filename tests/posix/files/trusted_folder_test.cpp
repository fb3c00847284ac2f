// The list folder and its list files as another user could reach them: the
// real program run as a user of its own (through setpriv, so as root),
// with folders and files that a second user owns or can write; and, as
// accounts made for the run of the suite, with folders and files that a
// group can write.
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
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
  // nor HOME set, unless home_ is, so the list lives in the current
  // directory).
  command_result run(const std::vector<std::string>& args, const std::string& cache,
                     const std::string& where = {}) const {
    std::vector<std::string> command = {LEAP_BINARY};
    command.insert(command.end(), args.begin(), args.end());
    std::vector<std::string> env = {home_.empty() ? "HOME" : "HOME=" + home_, "LANG=C.UTF-8"};
    env.push_back(cache.empty() ? "XDG_CACHE_HOME" : "XDG_CACHE_HOME=" + cache);
    return as_user(command, env, where.empty() ? drive_ + "/work" : where);
  }

  // `command` run as the user (runner_), under umask_ where one is set.
  command_result as_user(const std::vector<std::string>& command,
                         const std::vector<std::string>& env = {},
                         const std::string& where = {}) const {
    std::vector<std::string> line = {"/usr/bin/setpriv", "--reuid=" + std::to_string(runner_.uid),
                                     "--regid=" + std::to_string(runner_.gid),
                                     runner_.with_its_groups ? "--init-groups" : "--clear-groups"};
    if (!umask_.empty())
      line.insert(line.end(), {"/bin/sh", "-c", "umask $0 && exec \"$@\"", umask_});
    line.insert(line.end(), command.begin(), command.end());
    return test_support::run_command(line, env, where.empty() ? top_ : where);
  }

  static mode_t mode_of(const std::string& path) {
    struct stat info;
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
  }

  // Who runs the program: the user with no group but its own, or an
  // account with the groups the system gives it.
  struct runner {
    uid_t uid;
    gid_t gid;
    bool with_its_groups;
  };
  runner runner_{user, user, false};
  std::string umask_;  // of the runs; none: the test's own
  std::string home_;   // HOME of the runs; none: unset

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
      {"a parent a group not root's own can write",
       [](const std::string& top) {
         make(top + "/group", 0, 0775);
         ASSERT_EQ(::chown((top + "/group").c_str(), 0, other), 0);
       },
       "/group/cache", "/group", "can write"},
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
    const std::string folder = in_current_directory ? drive_ + "/work" : top_ + "/home/cache/leap";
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
TEST_F(TrustedFolder, ListFilesAreTheUsersAloneAndAStickyFolderAboveIsSafe) {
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
  const command_result here = run({"--update"}, "", drive_ + "/work");
  EXPECT_EQ(here.status, 0) << here.err;
  EXPECT_EQ(mode_of(drive_ + "/work/" + list_name()), 0600u);
}

// A sticky list folder that others can write is refused, named, with the
// reason: another user could make a file under a list file's name there.
TEST_F(TrustedFolder, AStickyListFolderIsRefused) {
  make(top_ + "/home/cache", user, 0700);
  make(top_ + "/home/cache/leap", user, 01777);
  for (const bool in_current_directory : {false, true}) {
    SCOPED_TRACE(in_current_directory ? "the current directory" : "the list folder");
    const std::string cache = in_current_directory ? "" : top_ + "/home/cache";
    const std::string where = in_current_directory ? drive_ + "/sticky" : drive_ + "/work";
    const std::string named = in_current_directory ? drive_ + "/sticky" : top_ + "/home/cache/leap";
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--update"}, {"merger"}}) {
      SCOPED_TRACE(args[0]);
      const command_result r = run(args, cache, where);
      EXPECT_EQ(r.status, 7005 % 256) << r.err;
      EXPECT_TRUE(contains(r.err, "other users can write " + named + " (mode 1777)")) << r.err;
      EXPECT_TRUE(contains(r.err, "sticky bit")) << r.err;
    }
    EXPECT_EQ(test_support::list_names(in_current_directory ? drive_ + "/sticky"
                                                            : top_ + "/home/cache/leap"),
              std::vector<std::string>{});
  }
}

// A list file that other users can write is refused, saying how to mend
// it; the mend given works as it stands, and a walk again replaces such a
// file with one only the user can write. The hint passes over another file
// system's list of that kind without a word.
TEST_F(TrustedFolder, AListFileOthersCanWriteIsRefusedSayingHowToMendIt) {
  make(top_ + "/home/cache", user, 0700);
  make(top_ + "/home/cache/leap", user, 0755);
  const std::string cache = top_ + "/home/cache";
  const std::string list = cache + "/leap/" + list_name();
  write_file(list, planted_list());
  give(list, user, 0666);
  const command_result refused = run({"merger"}, cache);
  EXPECT_EQ(refused.status, 7005 % 256) << refused.err;
  EXPECT_EQ(refused.out, "");
  EXPECT_TRUE(
      contains(refused.err, "cannot use the list file " + list + ": other users can write it"))
      << refused.err;
  // The list's name holds a backslash (the escape of "-"): the command
  // must quote it.
  const auto from = refused.err.find("(chmod 600 ");
  const auto to = refused.err.find(" mends it, or leap /rr makes it anew)", from);
  ASSERT_NE(to, std::string::npos) << refused.err;
  const std::string mend = refused.err.substr(from + 1, to - from - 1);
  EXPECT_EQ(as_user({"/bin/sh", "-c", mend}).status, 0) << mend;
  EXPECT_EQ(mode_of(list), 0600u);
  const command_result mended = run({"merger"}, cache);
  EXPECT_EQ(mended.status, 0) << mended.err;

  ASSERT_EQ(::chmod(list.c_str(), 0666), 0);
  const command_result walked = run({"/rr", "work/merger"}, cache);
  EXPECT_EQ(walked.status, 0) << walked.err;
  EXPECT_EQ(walked.out, drive_ + "/work/merger\n");
  EXPECT_EQ(mode_of(list), 0600u);

  // The root file system's list, which holds a match of a text that this
  // one does not.
  const std::string root_list = cache + "/leap/" + posix::escape_mount_point("/") + "_drive.dat";
  write_file(root_list, test_support::list_file_line("/") +
                            test_support::list_file_line("/nowhere/zzqq-elsewhere"));
  for (const mode_t mode : {0600, 0666, 0620}) {
    SCOPED_TRACE(testing::Message() << "mode " << std::oct << mode);
    give(root_list, user, mode);
    const command_result r = run({"zzqq-elsewhere"}, cache);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(contains(r.err, "no directory in the list")) << r.err;
    EXPECT_EQ(contains(r.err, "in the list of / does"), mode == 0600) << r.err;
  }
}

// Under a umask that leaves no search bit (0177) the folders made for the
// lists are still the user's alone and can be entered: the run works, and
// so does the next.
TEST_F(TrustedFolder, FoldersAreMadeUsableWhateverTheUmask) {
  home_ = top_ + "/home";
  umask_ = "0177";
  for (const int time : {1, 2}) {
    SCOPED_TRACE(time);
    const command_result r = run({"/rr", "work/merger"}, "");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, drive_ + "/work/merger\n");
  }
  EXPECT_EQ(mode_of(home_ + "/.cache"), 0700u);
  EXPECT_EQ(mode_of(home_ + "/.cache/leap"), 0700u);
  EXPECT_EQ(mode_of(home_ + "/.cache/leap/" + list_name()), 0600u);
}

// The accounts the tests of private groups run as (test_accounts.sh): by
// role, as the fixture that made them listed them.
struct account {
  std::string name;
  uid_t uid = 0;
  gid_t gid = 0;  // of the group of that name (the empty group: its own)
};

std::map<std::string, account> test_accounts() {
  std::map<std::string, account> accounts;
  std::istringstream lines(test_support::read_file(LEAP_TEST_ACCOUNTS));
  for (std::string role, name; lines >> role >> name;) {
    account& a = accounts[role];
    a.name = name;
    if (const passwd* entry = ::getpwnam(name.c_str())) a.uid = entry->pw_uid;
    if (const group* entry = ::getgrnam(name.c_str())) a.gid = entry->gr_gid;
  }
  return accounts;
}

// The user runs the program with umask 002 and a ~/.cache its group can
// write, as where every user has a group of their own.
class PrivateGroup : public TrustedFolder {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to make accounts";
    if (::access(LEAP_TEST_ACCOUNTS, R_OK) != 0) {
      GTEST_SKIP() << "no accounts listed in " LEAP_TEST_ACCOUNTS
                      ": the suite's fixture (ctest) makes them";
    }
    accounts_ = test_accounts();
    TrustedFolder::SetUp();
    umask_ = "002";
  }

  const account& role(const std::string& name) {
    const account& a = accounts_[name];
    EXPECT_TRUE(a.uid != 0 || a.gid != 0) << "no account " << name << " (" << a.name << ")";
    return a;
  }

  // A folder made by root and given to `owner` and `group` with `mode`.
  static void make(const std::string& path, const account& owner, const account& group,
                   mode_t mode) {
    make_directories(path);
    ASSERT_EQ(::chown(path.c_str(), owner.uid, group.gid), 0);
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
  }

  // `owner` runs the program with a home of its own holding a .cache of
  // `group` and `mode`.
  void run_as(const account& owner, const account& group, mode_t mode) {
    runner_ = {owner.uid, owner.gid, true};
    home_ = top_ + "/" + owner.name;
    make(home_, owner, owner, 0755);
    make(home_ + "/.cache", owner, group, mode);
  }

  std::map<std::string, account> accounts_;
};

// A ~/.cache, list folder and list file that the owner's own group can
// write are used: nobody else is in that group.
TEST_F(PrivateGroup, WriteOfTheOwnersOwnGroupIsHarmless) {
  const account& alone = role("alone");
  run_as(alone, alone, 0775);
  const command_result made = run({"--update"}, "");
  ASSERT_EQ(made.status, 0) << made.err;
  const std::string folder = home_ + "/.cache/leap";
  const std::string list = folder + "/" + list_name();
  EXPECT_EQ(mode_of(folder), 0700u);
  ASSERT_EQ(::chmod(folder.c_str(), 0775), 0);
  ASSERT_EQ(::chmod(list.c_str(), 0664), 0);
  const command_result found = run({"work/merger"}, "");
  EXPECT_EQ(found.status, 0) << found.err;
  EXPECT_EQ(found.out, drive_ + "/work/merger\n");
  const command_result again = run({"--update"}, "");
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(mode_of(list), 0600u);
}

// A group that holds anyone but the owner, or nobody at all, is another
// user's way in: the folder or list file its group can write is refused,
// naming the group and saying why, and nothing is made there.
TEST_F(PrivateGroup, AGroupThatIsNotTheOwnersAloneIsRefused) {
  struct shared_group {
    const char* name;
    const char* owner;
    const char* group;
    std::function<std::string(const std::string& group, const std::string& owner)> why;
  };
  const auto others = [this](const char* role_name) {
    return [this, role_name](const std::string&, const std::string& owner) {
      return "has members other than " + owner + " (" + accounts_[role_name].name + ")";
    };
  };
  const shared_group cases[] = {
      {"a member besides the owner", "shared", "shared", others("mate")},
      {"another account's primary group", "hosted", "hosted", others("guest")},
      {"a group nobody belongs to", "alone", "empty",
       [](const std::string&, const std::string& owner) {
         return "does not count " + owner + " among its members";
       }},
  };
  for (const shared_group& c : cases) {
    SCOPED_TRACE(c.name);
    const account& owner = role(c.owner);
    const account& group = role(c.group);
    run_as(owner, group, 0775);
    const std::string why = c.why(group.name, owner.name);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--update"}, {"merger"}}) {
      SCOPED_TRACE(args[0]);
      const command_result r = run(args, "");
      EXPECT_EQ(r.status, 7005 % 256) << r.err;
      EXPECT_TRUE(contains(r.err, "the group " + group.name + " can write " + home_ +
                                      "/.cache (mode 0775) and " + why))
          << r.err;
    }
    EXPECT_EQ(test_support::list_names(home_ + "/.cache"), std::vector<std::string>{});

    // The folders safe, the list file that group can write.
    ASSERT_EQ(::chmod((home_ + "/.cache").c_str(), 0700), 0);
    make(home_ + "/.cache/leap", owner, owner, 0700);
    const std::string list = home_ + "/.cache/leap/" + list_name();
    write_file(list, planted_list());
    ASSERT_EQ(::chown(list.c_str(), owner.uid, group.gid), 0);
    ASSERT_EQ(::chmod(list.c_str(), 0664), 0);
    const command_result r = run({"merger"}, "");
    EXPECT_EQ(r.status, 7005 % 256) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(contains(r.err, "cannot use the list file " + list + ": the group " + group.name +
                                    " can write it (mode 0664) and " + why))
        << r.err;
  }
}

}  // namespace
}  // namespace leap
