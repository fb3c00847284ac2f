// The real program's error report on standard error: its title names the
// routine of the run that failed, whichever system call of the POSIX backend
// it was.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "posix/mounts/mount_point.h"
#include "support/posix/run_command.h"
#include "support/posix/temp_dir.h"

namespace leap {
namespace {

using test_support::run_command;
using test_support::temp_dir;

// The title line of the report in `err`, or what there was instead.
std::string title_of(const std::string& err) {
  const auto at = err.find("LEAP: run-time error");
  if (at == std::string::npos) return err;
  return err.substr(at, err.find('\n', at) - at);
}

// A drive of its own (a small tmpfs, so that "/rr" walks only it) with a
// cache for the list files beside it.
struct ErrorReportOnADrive : testing::Test {
  void SetUp() override {
    test_support::make_directories(dir / "drive");
    mount = std::make_unique<test_support::tmpfs_mount>(dir / "drive", "1m");
    if (!mount->mounted()) GTEST_SKIP() << mount->why_not();
    test_support::make_directories(dir / "drive/a/one");
    test_support::make_directories(dir / "drive/b/one");
    test_support::make_directories(dir / "cache/leap");
  }
  std::string list_file() const {
    return dir / ("cache/leap/" + posix::escape_mount_point(dir / "drive") + "_drive.dat");
  }
  test_support::command_result leap(const std::vector<std::string>& args,
                                    const std::string& cache = {}) const {
    std::vector<std::string> command_line = {LEAP_BINARY};
    command_line.insert(command_line.end(), args.begin(), args.end());
    return run_command(command_line, {"XDG_CACHE_HOME=" + (cache.empty() ? dir / "cache" : cache)},
                       dir / "drive");
  }

  temp_dir dir;
  std::unique_ptr<test_support::tmpfs_mount> mount;
};

TEST_F(ErrorReportOnADrive, TheReportNamesTheStepThatFailed) {
  struct row {
    const char* name;
    std::vector<std::string> args;
    std::function<std::string(ErrorReportOnADrive&)>
        set_up;  // gives the cache to use, empty for the usual
    const char* title;
  };
  const row rows[] = {
      {"no list file",
       {"one"},
       [](ErrorReportOnADrive&) { return std::string(); },
       "LEAP: run-time error 7002 in load_directory_list"},
      {"malformed list file",
       {"one"},
       [](ErrorReportOnADrive& d) {
         test_support::write_file(d.list_file(), "directories(\"/\")\r\ndirectory\r\n");
         return std::string();
       },
       "LEAP: run-time error 1407 in load_directory_list"},
      {"list folder blocked by a file",
       {"/rr"},
       [](ErrorReportOnADrive& d) {
         test_support::write_file(d.dir / "blocker", "");
         return d.dir / "blocker";
       },
       "LEAP: run-time error 7003 in save_directory_list"},
      {"chosen directory gone",
       {"gone"},
       [](ErrorReportOnADrive& d) {
         test_support::write_file(d.list_file(),
                                  "directories(\"" + (d.dir / "drive/gone") + "\")\r\n");
         return std::string();
       },
       "LEAP: run-time error 7003 in change_directory"},
      {"two matches and no terminal for the list",
       {"/rr", "one"},
       [](ErrorReportOnADrive&) { return std::string(); },
       "LEAP: run-time error 1201 in list_menu"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    std::remove(list_file().c_str());
    const std::string cache = r.set_up(*this);
    const auto result = leap(r.args, cache);
    EXPECT_NE(result.status, 0);
    EXPECT_EQ(title_of(result.err), r.title);
  }
}

}  // namespace
}  // namespace leap
