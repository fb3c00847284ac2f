// The Windows program, leap.exe, under wine in a pseudo-terminal: it walks a
// drive, shows the list on the console, takes keys and prints the chosen
// path. Wine's console draws on the terminal, read back as for the POSIX
// program. Built only when the Windows build's leap.exe is named
// (LEAP_WINDOWS_PROGRAM); skipped otherwise.
//
// Wine's console is not Windows': a window appears row by row (so each test
// waits for the bottom frame row), Home and End arrive only in their xterm
// forms, Esc and a following letter in one write would be Alt with the
// letter, and no resize reaches the program.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/posix/temp_dir.h"
#include "support/pty_terminal.h"

namespace leap {
namespace {

constexpr const char* kTitle = "Select directory or press ESC to cancel";
constexpr const char* kBanner = "LEAP - Directory changer v1.0";

// Wine runs only in a prefix of the user's own.
bool users_own(const std::string& prefix) {
  struct stat info {};
  return ::stat(prefix.c_str(), &info) == 0 && info.st_uid == ::geteuid();
}

// A drive letter of the wine prefix mapped to a new temporary folder, taken
// from the letters `first` to `last` that no other test holds (a link in the
// prefix's dosdevices folder is the drive, and making it is the claim), with
// no list file yet. With every letter held by tests running beside this one,
// it waits for one to be given back.
class wine_drive {
 public:
  explicit wine_drive(const std::string& prefix, char first = 'k', char last = 'y')
      : prefix_(prefix), devices_(prefix + "/dosdevices/") {
    // No prefix (no Windows build named): nothing to wait for.
    std::error_code missing;
    if (!std::filesystem::is_directory(devices_, missing)) return;
    if (!users_own(prefix)) return;
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (letter_ == 0 && std::chrono::steady_clock::now() < give_up) {
      for (char letter = first; letter <= last && letter_ == 0; ++letter) {
        const std::string link = devices_ + letter + ":";
        if (claim(link)) letter_ = letter;
      }
      if (letter_ == 0) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (letter_ == 0) return;
    // A list file left by an earlier test of the same letter.
    std::error_code ignored;
    std::filesystem::remove(list_file(), ignored);
  }
  ~wine_drive() {
    if (letter_ != 0) unlink((devices_ + letter_ + ":").c_str());
  }
  wine_drive(const wine_drive&) = delete;
  wine_drive& operator=(const wine_drive&) = delete;

  bool claimed() const { return letter_ != 0; }
  char upper() const { return static_cast<char>(letter_ - 'a' + 'A'); }
  std::string root() const { return std::string(1, upper()) + ":\\"; }
  // The drive's folder on this system, and a path on the drive as the
  // program names it.
  std::string operator/(const std::string& relative) const { return folder_ / relative; }
  std::string windows_path(std::string relative) const {
    for (char& c : relative) c = c == '/' ? '\\' : c;
    return root() + relative;
  }
  // The drive's list file, in %LOCALAPPDATA%\leap\ of the prefix's user.
  std::filesystem::path list_file() const {
    std::error_code ignored;
    for (const auto& user :
         std::filesystem::directory_iterator(prefix_ + "/drive_c/users", ignored)) {
      const auto local = user.path() / "AppData/Local";
      if (std::filesystem::exists(local, ignored)) {
        return local / "leap" / (std::string(1, upper()) + "_drive.dat");
      }
    }
    return {};
  }

 private:
  bool claim(const std::string& link) {
    if (symlink(folder_.path().c_str(), link.c_str()) == 0) return true;
    // A link whose folder is gone was left by a test that did not end.
    std::error_code error;
    if (errno == EEXIST && !std::filesystem::exists(link, error) && unlink(link.c_str()) == 0) {
      return symlink(folder_.path().c_str(), link.c_str()) == 0;
    }
    return false;
  }

  std::string prefix_;
  std::string devices_;
  test_support::temp_dir folder_;
  char letter_ = 0;
};

class WineConsole : public testing::Test {
 protected:
  void SetUp() override {
    if (std::string(LEAP_WINDOWS_PROGRAM).empty()) GTEST_SKIP() << "no Windows build named";
    if (std::filesystem::exists(LEAP_WINE_PREFIX) && !users_own(LEAP_WINE_PREFIX)) {
      GTEST_SKIP() << "wine runs only in a prefix of the user's own, and " << LEAP_WINE_PREFIX
                   << " is another user's";
    }
    ASSERT_TRUE(drive_.claimed()) << "no free drive letter in " << LEAP_WINE_PREFIX;
    for (const char* dir : {"alpha", "alpha/common-one", "beta", "beta/common-two", "gamma",
                            "gamma/common-xyzzy", "unique-target"}) {
      test_support::make_directories(drive_ / dir);
    }
  }

  // Runs leap.exe with `args` on the drive's root, in a terminal of its own
  // (empty at the start), its standard output going to a file as the glue
  // would read it. Started in the drive's folder, the program has the
  // drive's root as its current directory (wine's own "start /d" fails now
  // and then under load, before the program runs). Wine gives the program
  // the terminal as its console only while standard error is that terminal.
  std::unique_ptr<test_support::pty_terminal> start(const std::string& args) {
    return start(drive_, args);
  }
  static std::unique_ptr<test_support::pty_terminal> start(const wine_drive& drive,
                                                           const std::string& args) {
    return in_terminal(drive, "exec " + wine_command(args) + " > '" + (drive / "stdout") + "'");
  }
  // Runs the shell `script` in the drive's folder, in a terminal of its own.
  static std::unique_ptr<test_support::pty_terminal> in_terminal(const wine_drive& drive,
                                                                 const std::string& script) {
    test_support::pty_options options;
    options.environment = {"TERM=xterm-256color", "LANG=C.UTF-8", "WINEDEBUG=-all",
                           std::string("WINEPREFIX=") + LEAP_WINE_PREFIX};
    return std::make_unique<test_support::pty_terminal>(
        std::vector<std::string>{"/bin/sh", "-c", "cd '" + (drive / "") + "' && " + script},
        options);
  }
  // The command that runs leap.exe with `args` under wine.
  static std::string wine_command(const std::string& args) {
    std::string program = std::string("Z:") + LEAP_WINDOWS_PROGRAM;
    for (char& c : program) c = c == '/' ? '\\' : c;
    return "wine '" + program + "' " + args;
  }
  std::string printed() const { return test_support::read_file(drive_ / "stdout"); }

  // The list of the three "common" directories, fully drawn.
  std::unique_ptr<test_support::pty_terminal> list_of_three(const std::string& args) {
    auto t = start(args);
    EXPECT_TRUE(t->wait_until([&] { return t->cell(7, 3).text == "└"; }, kFirstStart))
        << t->screen_text();
    return t;
  }

  // Whether a window's bottom frame row is drawn below row `top`.
  static bool window_drawn(const test_support::pty_terminal& t, int top) {
    for (int row = top + 2; row < t.rows(); ++row) {
      if (t.cell(row, 3).text == "└") return true;
    }
    return false;
  }

  // The first start of wine in a prefix takes seconds.
  static constexpr test_support::pty_terminal::duration kFirstStart{60000};

  wine_drive drive_{LEAP_WINE_PREFIX};
};

TEST_F(WineConsole, WalksTheDriveShowsTheListAndDownEnterChoosesTheSecond) {
  auto t = list_of_three("/rr common");
  EXPECT_EQ(t->cell(3, 3).text, "┌");
  EXPECT_NE(t->row_text(3).find(kTitle), std::string::npos) << t->screen_text();
  EXPECT_NE(t->row_text(4).find(drive_.windows_path("alpha/common-one")), std::string::npos);
  EXPECT_NE(t->row_text(6).find(drive_.windows_path("gamma/common-xyzzy")), std::string::npos);
  // The highlight is the PC's attribute 0x70: black on white.
  EXPECT_EQ(t->cell(4, 4).background, 7);
  EXPECT_NE(t->cell(5, 4).background, 7);

  t->send("\x1b[B");
  ASSERT_TRUE(t->wait_until([&] { return t->cell(5, 4).background == 7; })) << t->screen_text();
  t->send("\r");
  EXPECT_EQ(t->wait_exit(kFirstStart), 0);
  EXPECT_EQ(printed(), drive_.windows_path("beta/common-two") + "\r\n");
  EXPECT_TRUE(t->shows(kBanner)) << t->screen_text();
  EXPECT_FALSE(t->shows(kTitle)) << "the screen beneath the list is restored\n" << t->screen_text();
}

TEST_F(WineConsole, EndOrATypedLetterPicksAndEscCancels) {
  {
    auto t = list_of_three("/rr common");
    t->send("\x1b[F");  // End, in the form wine's console takes
    ASSERT_TRUE(t->wait_until([&] { return t->cell(6, 4).background == 7; })) << t->screen_text();
    t->send("\r");
    EXPECT_EQ(t->wait_exit(kFirstStart), 0);
    EXPECT_EQ(printed(), drive_.windows_path("gamma/common-xyzzy") + "\r\n");
  }
  {
    // From the list file the first run saved: no walk this time.
    auto t = list_of_three("common");
    // The first path holding a B: no other one does, whichever drive letter
    // (K to Y) the test holds.
    t->send("b");
    EXPECT_EQ(t->wait_exit(kFirstStart), 0);
    EXPECT_EQ(printed(), drive_.windows_path("beta/common-two") + "\r\n");
  }
  auto t = list_of_three("common");
  t->send("\x1b");
  EXPECT_EQ(t->wait_exit(kFirstStart), 0);
  EXPECT_EQ(printed(), "") << "Esc changes nothing";
  EXPECT_TRUE(t->shows(kBanner)) << t->screen_text();
}

TEST_F(WineConsole, CtrlCEndsTheRunChangingNothingAndRestoresTheScreen) {
  auto t = list_of_three("/rr common");
  t->send("\x03");
  // The status of a console program ended by Ctrl-C (STATUS_CONTROL_C_EXIT),
  // as a POSIX parent sees it: its low byte.
  EXPECT_EQ(t->wait_exit(kFirstStart), 0xC000013A & 0xFF);
  EXPECT_EQ(printed(), "");
  EXPECT_FALSE(t->shows(kTitle)) << t->screen_text();
}

TEST_F(WineConsole, OneMatchChangesWithoutAListAndAMissingListIs7002Or7003) {
  {
    // 7003 while no drive's list was saved in the prefix (its list folder
    // is missing then), 7002 after.
    auto t = start("unique");
    const int status = t->wait_exit(kFirstStart).value_or(-1);
    EXPECT_TRUE(status == 7002 % 256 || status == 7003 % 256) << status;
    EXPECT_TRUE(t->shows(status == 7003 % 256 ? "7003" : "7002")) << t->screen_text();
  }
  auto t = start("/rr unique");
  EXPECT_EQ(t->wait_exit(kFirstStart), 0);
  EXPECT_EQ(printed(), drive_.windows_path("unique-target") + "\r\n");
}

// The options for scripts: --update walks and saves with no window and
// nothing on standard output; --list prints the list's matches, one a line
// (CR LF) or each ended by NUL with -0, and says with status 1 that none
// matched; an unknown option is status 2 and one line.
TEST_F(WineConsole, UpdateAndListServeScriptsAsOnPosix) {
  {
    auto t = start("--update");
    EXPECT_EQ(t->wait_exit(kFirstStart), 0) << t->screen_text();
    EXPECT_EQ(printed(), "");
    EXPECT_FALSE(t->shows(kBanner)) << t->screen_text();
    std::error_code ignored;
    EXPECT_TRUE(std::filesystem::exists(drive_.list_file(), ignored)) << drive_.list_file();
  }
  {
    auto t = start("--list common");
    EXPECT_EQ(t->wait_exit(kFirstStart), 0) << t->screen_text();
    EXPECT_EQ(printed(), drive_.windows_path("alpha/common-one") + "\r\n" +
                             drive_.windows_path("beta/common-two") + "\r\n" +
                             drive_.windows_path("gamma/common-xyzzy") + "\r\n");
  }
  {
    auto t = start("--list -0 unique");
    EXPECT_EQ(t->wait_exit(kFirstStart), 0) << t->screen_text();
    EXPECT_EQ(printed(), drive_.windows_path("unique-target") + std::string(1, '\0'));
  }
  {
    auto t = start("--list nothing-like-it");
    EXPECT_EQ(t->wait_exit(kFirstStart), 1) << t->screen_text();
    EXPECT_EQ(printed(), "");
  }
  auto t = start("--bogus");
  EXPECT_EQ(t->wait_exit(kFirstStart), 2);
  EXPECT_TRUE(t->shows("leap: unknown option --bogus")) << t->screen_text();
}

// Output that cannot be written, by the same rule as on POSIX: a full disk
// is status 1 for help, version and the glue, and 7031 for a listing and
// the chosen path (standard output is no list file: never 1112); a reader
// that has gone ends every output quietly with 141.
TEST_F(WineConsole, OutputThatCannotBeWrittenEndsAsOnPosix) {
  {
    auto t = start("--update");
    EXPECT_EQ(t->wait_exit(kFirstStart), 0) << t->screen_text();
  }
  struct row {
    const char* args;
    int full;  // the status into a full disk
  };
  const row rows[] = {
      {"--version", 1},       {"--help", 1},          {"--init cmd", 1},
      {"--list", 7031 % 256}, {"unique", 7031 % 256},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.args);
    {
      auto t = in_terminal(drive_, "exec " + wine_command(r.args) + " > /dev/full");
      EXPECT_EQ(t->wait_exit(kFirstStart), r.full) << t->screen_text();
      EXPECT_EQ(t->shows("cannot write to standard output"), r.full != 1) << t->screen_text();
    }
    // The reader is gone before anything is written.
    auto t = in_terminal(drive_,
                         "{ sleep 0.5; " + wine_command(r.args) + "; echo $? > status; } | true");
    EXPECT_EQ(t->wait_exit(kFirstStart), 0) << t->screen_text();
    EXPECT_EQ(test_support::read_file(drive_ / "status"), "141\n") << t->screen_text();
    EXPECT_FALSE(t->shows("Error")) << t->screen_text();
  }
}

// After "--" the text is looked for in the list as it stands: its "/rr"
// walks nothing (without "--" it would walk, save and find "unique"), so
// without a list the run ends with 7002.
TEST_F(WineConsole, AfterTheEndOfOptionsASlashRrIsText) {
  {
    auto t = start("-- unique/rr");
    // No list yet: 7002, or 7003 while no test of this prefix has made the
    // list folder.
    const int status = t->wait_exit(kFirstStart).value_or(-1);
    EXPECT_TRUE(status == 7002 % 256 || status == 7003 % 256) << status << t->screen_text();
    std::error_code ignored;
    EXPECT_FALSE(std::filesystem::exists(drive_.list_file(), ignored)) << drive_.list_file();
  }
  {
    auto t = start("--update");
    EXPECT_EQ(t->wait_exit(kFirstStart), 0) << t->screen_text();
  }
  auto t = start("-- unique");
  EXPECT_EQ(t->wait_exit(kFirstStart), 0) << t->screen_text();
  EXPECT_EQ(printed(), drive_.windows_path("unique-target") + "\r\n");
}

TEST_F(WineConsole, OnAFloppyDriveLeapAloneWalksAfreshAndKeepsNoList) {
  for (const char letter : {'a', 'b'}) {
    SCOPED_TRACE(letter);
    wine_drive floppy(LEAP_WINE_PREFIX, letter, letter);
    ASSERT_TRUE(floppy.claimed()) << letter << ": held in " << LEAP_WINE_PREFIX;
    for (const char* dir : {"disk", "docs"}) test_support::make_directories(floppy / dir);
    for (const char* added : {"", "added-later"}) {
      if (*added != '\0') test_support::make_directories(floppy / added);
      auto t = start(floppy, "");
      ASSERT_TRUE(t->wait_until([&] { return window_drawn(*t, 3); }, kFirstStart))
          << t->screen_text();
      // No list file is read, so what was made since the last run is there.
      if (*added != '\0') {
        EXPECT_TRUE(t->shows(floppy.windows_path(added))) << t->screen_text();
      }
      t->send("\x1b");
      EXPECT_EQ(t->wait_exit(kFirstStart), 0);
      std::error_code ignored;
      EXPECT_FALSE(std::filesystem::exists(floppy.list_file(), ignored)) << floppy.list_file();
    }
  }
}

TEST_F(WineConsole, CtrlCDuringTheWalkEndsTheRunWithTheProgressLineCleared) {
  // Enough directories that the walk is still going when Ctrl-C arrives.
  for (int a = 0; a < 40; ++a) {
    for (int b = 0; b < 100; ++b) {
      test_support::make_directories(drive_ /
                                     ("wide-" + std::to_string(a) + "/d" + std::to_string(b)));
    }
  }
  auto t = start("/rr nothing-matches-this");
  ASSERT_TRUE(t->wait_until([&] { return t->shows("Searching.."); }, kFirstStart))
      << t->screen_text();
  t->send("\x03");
  EXPECT_EQ(t->wait_exit(kFirstStart), 0xC000013A & 0xFF) << t->screen_text();
  // Wine's console echoes "^C" at the start of the row, over the line's
  // first letters: the rest must be gone too.
  EXPECT_FALSE(t->shows("arching..")) << t->screen_text();
  EXPECT_EQ(printed(), "");
}

// Windows names cannot hold C0 bytes, but they can hold the C1 controls
// (U+009B is CSI, U+0085 a line end to some terminals): the progress line
// shows them as "?" and is gone at the end, and the hint of a search that
// found nothing shows an escape sequence typed in its text as "?".
TEST_F(WineConsole, NamesWithC1ControlsAndTypedEscapesCannotDriveTheTerminal) {
  for (int i = 0; i < 300; ++i) {
    test_support::make_directories(drive_ / ("c1-" + std::to_string(i) +
                                             "\xc2\x9b"
                                             "2J\xc2\x85"
                                             "x"));
  }
  auto t = start("/rr 'zq\x1b]0;77\x07y'");
  EXPECT_EQ(t->wait_exit(kFirstStart), 0) << t->screen_text();
  EXPECT_EQ(printed(), "");
  EXPECT_EQ(t->output().find("\xc2\x9b"), std::string::npos);
  EXPECT_EQ(t->output().find("\xc2\x85"), std::string::npos);
  EXPECT_EQ(t->output().find("\x1b]0;77"), std::string::npos) << t->screen_text();
  EXPECT_TRUE(t->shows("?]0;77?")) << t->screen_text();
  EXPECT_FALSE(t->shows("Searching")) << t->screen_text();
  EXPECT_TRUE(t->shows(kBanner)) << t->screen_text();
}

}  // namespace
}  // namespace leap
