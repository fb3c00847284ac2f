// `leap --update` and `leap --list` as scripts run them: no terminal, the
// answer on standard output, nothing else there.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>

#include "posix/mounts/mount_point.h"
#include "support/posix/listed_tree.h"
#include "support/posix/run_command.h"
#include "support/posix/temp_dir.h"
#include "support/pty_terminal.h"

namespace leap {
namespace {

using test_support::run_command;

TEST(ScriptedRuns, UpdateRewritesTheListQuietly) {
  test_support::temp_dir dir;
  test_support::make_directories(dir / "drive");
  test_support::tmpfs_mount drive(dir / "drive", "1m");
  if (!drive.mounted()) GTEST_SKIP() << drive.why_not();
  test_support::make_directories(dir / "drive/alpha/src");
  const std::vector<std::string> env = {"XDG_CACHE_HOME=" + (dir / "cache")};
  const std::string list =
      dir / ("cache/leap/" + posix::escape_mount_point(dir / "drive") + "_drive.dat");

  const auto first = run_command({LEAP_BINARY, "--update"}, env, dir / "drive/alpha");
  EXPECT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(first.out, "");
  EXPECT_EQ(first.err, "");  // no terminal: no progress line, no banner
  const std::string root = dir / "drive";
  EXPECT_EQ(test_support::read_file(list), test_support::list_file_line(root) +
                                               test_support::list_file_line(root + "/alpha") +
                                               test_support::list_file_line(root + "/alpha/src"));

  // A later update sees what was made since.
  test_support::make_directories(dir / "drive/beta");
  EXPECT_EQ(run_command({LEAP_BINARY, "--update"}, env, dir / "drive").status, 0);
  EXPECT_NE(test_support::read_file(list).find(test_support::list_file_line(root + "/beta")),
            std::string::npos);
}

// Each named directory's file system, in the order given, relative names
// read from where the run started and links followed; a directory that
// cannot be entered is reported on its own and the others are still done.
TEST(ScriptedRuns, UpdateWalksTheFileSystemOfEachDirectoryNamedOnce) {
  test_support::temp_dir dir;
  test_support::make_directories(dir / "one");
  test_support::make_directories(dir / "two");
  test_support::tmpfs_mount one(dir / "one", "1m");
  test_support::tmpfs_mount two(dir / "two", "1m");
  if (!one.mounted() || !two.mounted()) GTEST_SKIP() << one.why_not();
  test_support::make_directories(dir / "one/a");
  test_support::make_directories(dir / "two/b/c");
  ASSERT_EQ(::symlink((dir / "two/b").c_str(), (dir / "link").c_str()), 0);
  test_support::write_file(dir / "file", "");
  const std::vector<std::string> env = {"XDG_CACHE_HOME=" + (dir / "cache")};

  const auto r =
      run_command({LEAP_BINARY, "--update", "missing", "one/a", "link/c", "file", "two", "one"},
                  env, dir.path());
  EXPECT_EQ(r.status, 7003 % 256) << r.err;  // the first failure's
  EXPECT_EQ(r.out, "");
  const auto missing = r.err.find("Error 7003: cannot change to the directory missing");
  const auto file = r.err.find("cannot change to the directory file: Not a directory");
  EXPECT_NE(missing, std::string::npos) << r.err;
  EXPECT_NE(file, std::string::npos) << r.err;
  EXPECT_LT(missing, file) << r.err;

  // Only the two named file systems have lists, not the one the run
  // started in, and each holds its own directories.
  const std::string list_one = posix::escape_mount_point(dir / "one") + "_drive.dat";
  const std::string list_two = posix::escape_mount_point(dir / "two") + "_drive.dat";
  std::vector<std::string> expected = {list_one, list_two};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(test_support::list_names(dir / "cache/leap"), expected);
  EXPECT_EQ(test_support::read_file(dir / ("cache/leap/" + list_two)),
            test_support::list_file_line(dir / "two") +
                test_support::list_file_line(dir / "two/b") +
                test_support::list_file_line(dir / "two/b/c"));

  // Without a failure the status is 0.
  EXPECT_EQ(run_command({LEAP_BINARY, "--update", "two/b", "one"}, env, dir.path()).status, 0);
}

class ScriptedList : public testing::Test {
 protected:
  ScriptedList() : tree_({"Projects", "projects/leap", "notes", "odd\x1b[31mname"}) {}
  test_support::command_result list(std::vector<std::string> args) {
    args.insert(args.begin(), {LEAP_BINARY, "--list"});
    return run_command(args, tree_.environment(LEAP_BINARY), tree_.top());
  }
  test_support::listed_tree tree_;
};

TEST_F(ScriptedList, PrintsTheMatchesInListOrderAsStored) {
  const auto all = list({});
  EXPECT_EQ(all.status, 0) << all.err;
  EXPECT_EQ(all.out, tree_.top() + "\n" + (tree_ / "Projects\n") + (tree_ / "projects/leap\n") +
                         (tree_ / "notes\n") + (tree_ / "odd\x1b[31mname\n"));
  EXPECT_EQ(all.err, "");  // no banner, no window

  const auto some = list({"PROJ"});
  EXPECT_EQ(some.status, 0);
  EXPECT_EQ(some.out, (tree_ / "Projects\n") + (tree_ / "projects/leap\n"));

  const auto nul = list({"-0", "proj"});
  EXPECT_EQ(nul.out, (tree_ / "Projects") + '\0' + (tree_ / "projects/leap") + '\0');
}

TEST_F(ScriptedList, NoMatchIsStatusOneAndNoListFolderIs7003) {
  const auto none = list({"nothing-like-this"});
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.out, "");
  EXPECT_EQ(none.err, "");

  test_support::temp_dir empty_cache;
  const auto no_list =
      run_command({LEAP_BINARY, "--list"}, {"XDG_CACHE_HOME=" + empty_cache.path()}, tree_.top());
  EXPECT_EQ(no_list.status, 91);
  EXPECT_EQ(no_list.out, "");
  EXPECT_NE(no_list.err.find("7003"), std::string::npos) << no_list.err;
  // Listing never walks, so it writes no list either.
  EXPECT_TRUE(test_support::list_names(empty_cache.path()).empty());
}

// On a terminal a name cannot drive it: its control characters are shown.
TEST_F(ScriptedList, OnATerminalControlCharactersAreShownEscaped) {
  test_support::pty_options options;
  options.environment = tree_.environment(LEAP_BINARY);
  options.working_directory = tree_.top();
  options.cols = 240;
  test_support::pty_terminal t({LEAP_BINARY, "--list", "odd"}, options);
  EXPECT_EQ(t.wait_exit(), 0);
  EXPECT_TRUE(t.shows(tree_ / "odd\\e[31mname")) << t.screen_text();
  EXPECT_EQ(t.output().find('\x1b'), std::string::npos);
}

// A full disk under standard output: the listing, or the chosen path that
// the shell function would read, is lost, so the run must not end with 0.
// Standard output is no list file: the error is the system's, 7000 plus its
// code, as for any other failed write there, in the routine the output
// served. Help, version and the glue of --init that are lost end with 1.
TEST_F(ScriptedList, OutputThatCannotBeWrittenIsTheSystemsErrorOrStatusOne) {
  struct row {
    const char* args;
    int status;
    const char* report;  // where the report says it arose; none when empty
  };
  const row rows[] = {
      {"--list", 7031 % 256, "7031 in print_list"},
      {"--list -0 proj", 7031 % 256, "7031 in print_list"},
      {"projects/leap", 7031 % 256, "7031 in change_directory"},
      {"--help", 1, ""},
      {"--version", 1, ""},
      {"--init bash", 1, ""},
  };
  for (const auto& [args, status, report] : rows) {
    SCOPED_TRACE(args);
    const auto r = run_command(
        {"/bin/sh", "-c", std::string("exec \"$0\" ") + args + " >/dev/full", LEAP_BINARY},
        tree_.environment(LEAP_BINARY), tree_.top());
    EXPECT_EQ(r.status, status) << r.err;
    if (*report == '\0') {
      EXPECT_EQ(r.err, "");
      continue;
    }
    EXPECT_NE(r.err.find("cannot write to standard output: No space left on device"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find(report), std::string::npos) << r.err;
  }
}

// A reader that has gone ends every output quietly with 141, as a killed
// pipeline does, whether SIGPIPE ends the program or is ignored (the
// write then fails with EPIPE).
TEST_F(ScriptedList, AReaderGoneEndsEveryOutputWith141) {
  for (const char* args : {"--help", "--version", "--init zsh", "--list", "projects/leap"}) {
    for (const char* pipe_signal : {"", "trap '' PIPE; "}) {
      SCOPED_TRACE(std::string(pipe_signal) + args);
      // The reader is gone before anything is written.
      const std::string script =
          std::string(pipe_signal) + "{ sleep 0.2; \"$0\" " + args + "; echo $? >\"$1\"; } | true";
      const std::string status_file = tree_ / "status";
      const auto r = run_command({"/bin/sh", "-c", script, LEAP_BINARY, status_file},
                                 tree_.environment(LEAP_BINARY), tree_.top());
      EXPECT_EQ(test_support::read_file(status_file), "141\n");
      EXPECT_EQ(r.err.find("Error"), std::string::npos) << r.err;  // no report
    }
  }
}

}  // namespace
}  // namespace leap
