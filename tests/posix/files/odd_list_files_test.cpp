// A list file that is not a list file: a named pipe, a link to an endless
// device, a file too large to hold. Each is a clear report at once, never a
// hang or a flood of memory. And a list file that another program cuts or
// rewrites while a run uses it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "posix/mounts/mount_point.h"
#include "support/posix/listed_tree.h"
#include "support/posix/run_command.h"
#include "support/posix/temp_dir.h"

namespace leap {
namespace {

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

class OddListFile : public testing::Test {
 protected:
  std::string list() const {
    return tree_.cache_home() + "/leap/" +
           posix::escape_mount_point(posix::mount_point_of(tree_.top())) + "_drive.dat";
  }
  // Runs `leap ARGUMENT` with a bound on its time and memory, so that a run
  // that hangs or reads without end fails the test instead of the machine.
  test_support::command_result run(const std::string& argument = "alpha") const {
#if defined(__SANITIZE_ADDRESS__)
    const std::string limit;  // the address sanitizer reserves more address space than that
#else
    const std::string limit = "ulimit -v 2000000; ";
#endif
    return test_support::run_command(
        {"/bin/bash", "-c", limit + "exec timeout -s KILL 10 \"$0\" " + argument, LEAP_BINARY},
        tree_.environment(LEAP_BINARY), tree_.top());
  }

  test_support::listed_tree tree_{{"alpha"}};
};

TEST_F(OddListFile, ANamedPipeOrADeviceIsNotARegularFile) {
  struct odd {
    const char* name;
    const char* kind;
    void (*make)(const std::string& path);
  };
  const odd cases[] = {
      {"named pipe", "named pipe",
       [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
      // Never followed: the list file is the user's own file.
      {"link to /dev/zero", "symbolic link",
       [](const std::string& p) { ASSERT_EQ(::symlink("/dev/zero", p.c_str()), 0); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(::unlink(list().c_str()), 0);
    c.make(list());
    const auto r = run();
    EXPECT_EQ(r.status, 7005 % 256) << r.err;
    EXPECT_TRUE(contains(r.err, "7005")) << r.err;
    EXPECT_TRUE(contains(r.err, list())) << r.err;
    EXPECT_TRUE(contains(r.err, "not a regular file")) << r.err;
    EXPECT_TRUE(contains(r.err, c.kind)) << r.err;
  }
}

// A sparse file of 4 EiB on a tmpfs: larger than any address space. Read
// whole (the list of every directory), it cannot be held; searched, it is
// read in pieces, and its first line, longer than any list's line, is the
// error at once.
TEST_F(OddListFile, AFileTooLargeToHoldIsMemoryExhaustedOrItsFirstLineMalformed) {
  const std::string lists = tree_.cache_home() + "/leap";
  test_support::tmpfs_mount mount(lists, "1m");
  if (!mount.mounted()) GTEST_SKIP() << mount.why_not();
  test_support::write_file(list(), "");
  ASSERT_EQ(::truncate(list().c_str(), off_t{1} << 62), 0);
  const auto whole = run("--list");
  EXPECT_EQ(whole.status, 1002 % 256) << whole.err;
  EXPECT_TRUE(contains(whole.err, "too large")) << whole.err;
  EXPECT_TRUE(contains(whole.err, list())) << whole.err;
  EXPECT_TRUE(whole.out.empty());
  const auto searched = run("alpha");
  EXPECT_EQ(searched.status, 1409 % 256) << searched.err;
  EXPECT_TRUE(contains(searched.err, "malformed line 1 in the list file " + list()))
      << searched.err;
  EXPECT_TRUE(searched.out.empty());
}

// The run works on bytes of its own: a list cut short or overwritten by
// another program after the load changes nothing of what it prints, and
// never ends it with a signal (a list used in place gave SIGBUS). The
// listing goes into a pipe read slowly, so the run is still printing when
// the file changes.
TEST(ListFileChanged, AfterTheLoadChangesNothingTheRunShows) {
  struct change {
    const char* name;
    void (*apply)(const std::string& list);
  };
  const change changes[] = {
      {"cut to nothing",
       [](const std::string& list) { ASSERT_EQ(::truncate(list.c_str(), 0), 0); }},
      {"overwritten with NUL bytes",
       [](const std::string& list) {
         const int fd = ::open(list.c_str(), O_WRONLY);
         ASSERT_GE(fd, 0);
         const std::string zeros(std::size_t{1} << 16, '\0');
         for (off_t at = 0; at < off_t{1} << 21; at += static_cast<off_t>(zeros.size())) {
           ASSERT_EQ(::pwrite(fd, zeros.data(), zeros.size(), at),
                     static_cast<ssize_t>(zeros.size()));
         }
         ::close(fd);
       }},
  };
  for (const change& c : changes) {
    SCOPED_TRACE(c.name);
    test_support::listed_tree tree({});
    const std::string list = tree.cache_home() + "/leap/" +
                             posix::escape_mount_point(posix::mount_point_of(tree.top())) +
                             "_drive.dat";
    // About 2 MB of paths: far more than a pipe holds.
    std::string lines, expected;
    for (int i = 0; i < 20000; ++i) {
      const std::string path = tree.top() + "/project-" + std::to_string(i) + "/" +
                               std::string(80, 'a' + static_cast<char>(i % 26));
      lines += "directories(\"" + path + "\")\r\n";
      expected += path + "\n";
    }
    test_support::write_file(list, lines);
    const std::string command = "cd '" + tree.top() + "' && XDG_CACHE_HOME='" + tree.cache_home() +
                                "' exec '" + LEAP_BINARY + "' --list";
    FILE* listing = ::popen(command.c_str(), "r");
    ASSERT_NE(listing, nullptr);
    std::string out(4096, '\0');
    out.resize(std::fread(out.data(), 1, out.size(), listing));
    ASSERT_EQ(out.size(), 4096u);  // loaded, and printing
    c.apply(list);
    char buffer[1 << 16];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, listing)) > 0;) {
      out.append(buffer, n);
    }
    const int status = ::pclose(listing);
    EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(out == expected) << out.size() << " bytes against " << expected.size();
  }
}

}  // namespace
}  // namespace leap
