// Replacing a list file: a run killed while saving leaves nothing behind,
// leftovers of killed runs are cleared without touching a save under way,
// and a read-only list file is not replaced.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "error/run_error.h"
#include "posix/files/atomic_file.h"
#include "support/posix/temp_dir.h"

namespace leap {
namespace {

using test_support::list_names;
using test_support::temp_dir;

void save(const std::string& name, const std::string& bytes) {
  auto writer = posix::replace_file_atomically(name);
  writer->write(bytes);
  writer->finish();
}

// A file last written an hour ago, as a killed run's would be.
void make_old(const std::string& name) {
  const timespec hour_ago[2] = {{std::time(nullptr) - 3600, 0}, {std::time(nullptr) - 3600, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, name.c_str(), hour_ago, 0), 0);
}

TEST(AtomicSave, RepeatedKillsDuringSavesLeaveOnlyAWholeList) {
  temp_dir dir;
  const std::string list = dir / "-_drive.dat";
  const std::string old_list(1 << 20, 'o');
  const std::string new_list(8 << 20, 'n');
  save(list, old_list);
  for (int kill = 0; kill < 20; ++kill) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      for (;;) save(list, kill % 2 == 0 ? new_list : old_list);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5 + 7 * kill % 40));
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    const std::string now = test_support::read_file(list);
    EXPECT_TRUE(now == old_list || now == new_list) << "a mixed list after kill " << kill;
  }
  // A kill between naming the new list and renaming it over the old one
  // leaves that name; the next save clears it.
  save(list, old_list);
  EXPECT_EQ(list_names(dir.path()), std::vector<std::string>{"-_drive.dat"});
}

TEST(AtomicSave, RunsSavingAtOnceNeverTakeEachOthersFileForALeftover) {
  temp_dir dir;
  const std::string list = dir / "-_drive.dat";
  std::vector<pid_t> savers;
  for (int i = 0; i < 4; ++i) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      try {
        for (int n = 0; n < 300; ++n) save(list, std::string(4096, static_cast<char>('a' + i)));
      } catch (const run_error&) {
        ::_exit(1);
      }
      ::_exit(0);
    }
    savers.push_back(pid);
  }
  for (const pid_t pid : savers) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a save failed";
  }
  EXPECT_EQ(list_names(dir.path()), std::vector<std::string>{"-_drive.dat"});
}

TEST(AtomicSave, LeftoversOfKilledRunsAreRemovedButNotASaveUnderWay) {
  temp_dir dir;
  const std::string list = dir / "-_drive.dat";
  for (const char* leftover :
       {"-_drive.dat.a1B2c3", "-_drive.dat.held99", "-_drive.dat.fresh1", "-_drive.dat.stale1",
        "home_drive.dat.a1B2c3", "-_drive.dat.notours"}) {
    test_support::write_file(dir / leftover, "leftover");
  }
  // Without permissions: a named temporary file in the moment before its
  // save locks it, unless it is old.
  for (const char* unlocked : {"-_drive.dat.fresh1", "-_drive.dat.stale1"}) {
    ASSERT_EQ(::chmod((dir / unlocked).c_str(), 0), 0);
  }
  make_old(dir / "-_drive.dat.stale1");
  // A save under way in another run holds its temporary file locked.
  const int held = ::open((dir / "-_drive.dat.held99").c_str(), O_RDONLY);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  save(list, "the list");
  ::close(held);
  EXPECT_EQ(list_names(dir.path()),
            (std::vector<std::string>{"-_drive.dat", "-_drive.dat.fresh1", "-_drive.dat.held99",
                                      "-_drive.dat.notours", "home_drive.dat.a1B2c3"}));
  EXPECT_EQ(test_support::read_file(list), "the list");
}

TEST(AtomicSave, AReadOnlyListFileIsNotReplaced) {
  temp_dir dir;
  const std::string list = dir / "-_drive.dat";
  save(list, "the old list");
  ASSERT_EQ(::chmod(list.c_str(), 0444), 0);
  try {
    save(list, "a new list");
    ADD_FAILURE() << "replaced";
  } catch (const run_error& e) {
    EXPECT_EQ(e.number(), error_number::access_denied);
    EXPECT_NE(std::string(e.what()).find(list), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find("access is denied"), std::string::npos) << e.what();
  }
  EXPECT_EQ(test_support::read_file(list), "the old list");
  EXPECT_EQ(list_names(dir.path()), std::vector<std::string>{"-_drive.dat"});
}

// A list file is the user's alone: made 0600 whatever the umask, and one
// of a wider mode (made by an older run, or by hand) narrowed when replaced.
TEST(AtomicSave, AListFileIsMadeForTheUserAloneAndAWiderOneTightened) {
  temp_dir dir;
  const std::string list = dir / "-_drive.dat";
  const mode_t umask_before = ::umask(0);
  save(list, "the first list");
  ::umask(umask_before);
  const auto mode = [&] {
    struct stat info;
    EXPECT_EQ(::stat(list.c_str(), &info), 0);
    return info.st_mode & 07777;
  };
  EXPECT_EQ(mode(), 0600u);
  for (const mode_t wider : {0644, 0666, 0640, 0700}) {
    SCOPED_TRACE(wider);
    ASSERT_EQ(::chmod(list.c_str(), wider), 0);
    save(list, "a new list");
    EXPECT_EQ(mode(), 0600u);
  }
  EXPECT_EQ(test_support::read_file(list), "a new list");
}

}  // namespace
}  // namespace leap
