// The terminal display in a real pseudo-terminal, read back through a
// terminal emulator: the window on the alternate screen, colours, keys, and
// the terminal given back as it was found on every way out.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "support/job_shell.h"
#include "support/posix/temp_dir.h"
#include "support/pty_terminal.h"

namespace leap {
namespace {

using test_support::pty_options;
using test_support::pty_terminal;
using test_support::same_modes;
using test_support::temp_dir;

constexpr const char* kProbe = SCREEN_PROBE;

class TerminalWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    found_ = t.initial_modes();
    ASSERT_TRUE(t.wait_for_text("Probe title")) << t.screen_text();
  }
  // Presses `bytes` as key number n and returns what the probe read.
  std::string press(const std::string& bytes) {
    const std::string label = "key " + std::to_string(++keys_) + ": ";
    t.send(bytes);
    // Each drawing hides the cursor first and shows it last: visible again
    // means the whole row has arrived.
    t.wait_until([&] { return t.shows(label) && t.cursor().visible; });
    const std::string row = t.row_text(8);
    const auto at = row.find(label);
    if (at == std::string::npos) return "(nothing read)";
    std::string name = row.substr(at + label.size());
    name = name.substr(0, name.find("\xE2\x94\x82"));  // up to the frame
    return name.substr(0, name.find_last_not_of(' ') + 1);
  }

  pty_terminal t{{kProbe, "window"}};  // 24 x 80
  termios found_{};
  int keys_ = 0;
};

TEST_F(TerminalWindowTest, FramedWindowOnTheAlternateScreenAndBack) {
  EXPECT_TRUE(t.alternate_screen());
  EXPECT_EQ(t.row_text(2), "    ┌──────────────Probe title─────────────┐");
  EXPECT_EQ(t.row_text(11), "    └──────────────────────────────────────┘");
  EXPECT_EQ(t.row_text(3), "    │attribute 7 text                      │");
  // Attribute 7 in the terminal's default colours, the bar in reverse video.
  EXPECT_EQ(t.cell(3, 5).foreground, -1);
  EXPECT_EQ(t.cell(3, 5).background, -1);
  EXPECT_FALSE(t.cell(3, 5).reverse);
  for (int col : {5, 20, 42}) {
    EXPECT_TRUE(t.cell(4, col).reverse) << col;
    EXPECT_EQ(t.cell(4, col).foreground, -1);
  }
  EXPECT_FALSE(t.cell(4, 43).reverse);  // the frame
  // 0x1E: yellow (PC brown + intensity) on blue.
  EXPECT_EQ(t.cell(6, 5).foreground, 11);
  EXPECT_EQ(t.cell(6, 5).background, 4);
  // Wide and combining characters keep the frame straight.
  EXPECT_EQ(t.row_text(5), "    │wide: 日本 e\xCC\x81 end                      │");
  EXPECT_EQ(t.cursor().row, 4);
  EXPECT_EQ(t.cursor().col, 5);
  EXPECT_TRUE(t.cursor().visible);

  t.send("q");
  ASSERT_EQ(t.wait_exit(), 0);
  EXPECT_FALSE(t.alternate_screen());
  EXPECT_EQ(t.row_text(0), "before window");
  EXPECT_EQ(t.row_text(1), "after window");
  EXPECT_EQ(t.cell(1, 0).foreground, -1);  // the colours are back to normal
  EXPECT_FALSE(t.cell(1, 0).reverse);
  EXPECT_TRUE(t.cursor().visible);
  EXPECT_TRUE(same_modes(t.modes(), found_));
}

TEST_F(TerminalWindowTest, KeySequencesArriveAsKeyValues) {
  struct Case {
    const char* bytes;
    const char* key;
  };
  static const Case kCases[] = {
      {"\x1b[A", "Up"},
      {"\x1bOB", "Down"},
      {"\x1b[D", "Left"},
      {"\x1bOC", "Right"},
      {"\x1b[H", "Home"},
      {"\x1bOF", "End"},
      {"\x1b[1~", "Home"},
      {"\x1b[4~", "End"},
      {"\x1b[5~", "PageUp"},
      {"\x1b[6~", "PageDown"},
      {"\x1b[2~", "Insert"},
      {"\x1b[3~", "Delete"},
      {"\x1bOP", "F1"},
      {"\x1bOS", "F4"},
      {"\x1b[15~", "F5"},
      {"\x1b[21~", "F10"},
      {"\x1b[1;2P", "Shift-F1"},
      {"\x1b[21;2~", "Shift-F10"},
      {"\x1b[1;5P", "Ctrl-F1"},
      {"\x1b[21;5~", "Ctrl-F10"},
      {"\x1b[Z", "Shift-Tab"},
      {"\x1b[1;5D", "Ctrl-Left"},
      {"\x1b[1;5C", "Ctrl-Right"},
      {"\x1b[1;5H", "Ctrl-Home"},
      {"\x1b[1;5F", "Ctrl-End"},
      {"\x1b[5;5~", "Ctrl-PageUp"},
      {"\x1b[6;5~", "Ctrl-PageDown"},
      {"\x1b[1;3P", "other special key"},  // Alt-F1
      {"\x1b", "Esc"},
      {"\r", "Enter"},
      {"\t", "Tab"},
      {"\x7f", "Backspace"},
      {"\x08", "Ctrl-Backspace"},
      {"a", "char 'a'"},
      {"\x01", "char 0x01"},
      {"\xC3\xA9", "char 0xc3 0xa9"},
  };
  for (const Case& c : kCases) EXPECT_EQ(press(c.bytes), c.key) << c.key;
  // F1 to F10 plain, with Shift and with Ctrl, as xterm sends them.
  static const char* const kFunctionTilde[] = {"15", "17", "18", "19", "20", "21"};
  for (int f = 1; f <= 10; ++f) {
    for (auto [modifier, prefix] : {std::pair{"", ""}, {"2", "Shift-"}, {"5", "Ctrl-"}}) {
      const std::string m = *modifier != '\0' ? std::string(";") + modifier : "";
      std::string bytes;
      if (f <= 4) {
        bytes = m.empty() ? std::string("\x1bO") : "\x1b[1" + m;
        bytes += static_cast<char>('P' + f - 1);
      } else {
        bytes = std::string("\x1b[") + kFunctionTilde[f - 5] + m + "~";
      }
      const std::string name = prefix + ("F" + std::to_string(f));
      EXPECT_EQ(press(bytes), name) << name;
    }
  }
  // Keys typed ahead arrive in order, each whole.
  t.send("\x1b[Ab\x1b[21~");
  EXPECT_TRUE(t.wait_for_text("key " + std::to_string(keys_ + 3) + ": F10"));
  t.send("q");
  EXPECT_EQ(t.wait_exit(), 0);
}

TEST_F(TerminalWindowTest, CtrlCRestoresTheTerminalAndExits130) {
  t.send("\x03");
  EXPECT_EQ(t.wait_exit(), 130);
  EXPECT_FALSE(t.alternate_screen());
  EXPECT_TRUE(t.cursor().visible);
  EXPECT_TRUE(same_modes(t.modes(), found_));
  EXPECT_EQ(t.row_text(0), "before window");
}

TEST_F(TerminalWindowTest, TerminateAndHangUpSignalsExitAsTheShellExpects) {
  t.signal(SIGTERM);
  EXPECT_EQ(t.wait_exit(), 143);
  EXPECT_FALSE(t.alternate_screen());
  EXPECT_TRUE(same_modes(t.modes(), found_));
}

TEST_F(TerminalWindowTest, ATerminalThatHangsUpEndsTheRun) {
  t.hang_up();
  EXPECT_EQ(t.wait_exit(), 129);
}

TEST(TerminalHangUpTest, WithHangUpIgnoredTheVanishedTerminalStillEndsTheRun) {
  // As under nohup: the signal stays ignored, and reading the keyboard of a
  // terminal that is gone ends the run instead of spinning or waiting.
  pty_terminal t({"bash", "-c", "trap '' HUP; exec \"$0\" window", kProbe});
  ASSERT_TRUE(t.wait_for_text("Probe title"));
  t.hang_up();
  EXPECT_EQ(t.wait_exit(), 129);
}

TEST_F(TerminalWindowTest, RedrawsAfterAResize) {
  t.resize(30, 100);
  EXPECT_TRUE(t.wait_until([&] {
    return t.row_text(2).find("Probe title") != std::string::npos && t.row_text(0).empty();
  }));
  EXPECT_EQ(press("\x1b[A"), "Up");
  t.send("q");
  EXPECT_EQ(t.wait_exit(), 0);
}

TEST_F(TerminalWindowTest, CtrlZWithNoShellToStopItKeepsTheWindowGoing) {
  // Started in a session of its own, the probe's group cannot stop: the
  // terminal is given back and at once taken again.
  t.send("\x1a");
  EXPECT_EQ(press("\x1b[B"), "Down");
  EXPECT_TRUE(t.alternate_screen());
  EXPECT_TRUE(t.shows("Probe title")) << t.screen_text();
  t.send("q");
  EXPECT_EQ(t.wait_exit(), 0);
  EXPECT_TRUE(same_modes(t.modes(), found_));
}

TEST(TerminalSuspendTest, CtrlZGivesTheTerminalBackAndFgRedraws) {
  // A job of an interactive shell, so that it can really stop and be continued.
  const auto shell = test_support::start_job_shell();
  ASSERT_TRUE(test_support::run_window_and_stop(*shell, kProbe)) << shell->screen_text();
  EXPECT_TRUE(shell->cursor().visible);
  EXPECT_TRUE(test_support::bring_back_and_finish(*shell)) << shell->screen_text();
}

TEST(TerminalReportTest, ErrorReportRestoresTheScreenAndGoesToStandardError) {
  pty_terminal t({kProbe, "error"});
  const termios found = t.initial_modes();
  ASSERT_TRUE(t.wait_for_text("Doomed"));
  t.send("x");
  EXPECT_EQ(t.wait_exit(), 1202 % 256);
  EXPECT_FALSE(t.alternate_screen());
  EXPECT_TRUE(same_modes(t.modes(), found));
  EXPECT_TRUE(t.shows("Run-time error in write_field")) << t.screen_text();
  EXPECT_TRUE(t.shows("Error 1202: row 9, column 0 is outside")) << t.screen_text();
}

TEST(TerminalInlineTest, CursorIsAskedFromTheTerminal) {
  pty_terminal t({kProbe, "cursor"});
  EXPECT_EQ(t.wait_exit(), 0);
  EXPECT_EQ(t.row_text(0), "abc[0,3 attr 7]");
}

TEST(TerminalInlineTest, ProgressLinesEndWithTheLastShownAndAreGoneAfterwards) {
  pty_terminal t({kProbe, "progress", "20000"});
  EXPECT_EQ(t.wait_exit(), 0);
  EXPECT_NE(t.output().find("Searching../dir/19999"), std::string::npos);
  EXPECT_EQ(t.row_text(0), "");
  EXPECT_EQ(t.row_text(1), "done");
  EXPECT_LT(t.output().size(), 20000u * 78 / 4);  // coalesced, not one write per line
}

TEST(TerminalInlineTest, CursorOfATerminalThatDoesNotAnswerIsTheBottomRow) {
  pty_options quiet;
  quiet.answers_queries = false;
  pty_terminal t({kProbe, "cursor"}, quiet);
  EXPECT_EQ(t.wait_exit(), 0);
  EXPECT_EQ(t.row_text(0), "abc[23,0 attr 7]");
}

// The locale variables say whether the terminal shows UTF-8. Without it the
// frame comes from the line-drawing set and text it cannot show keeps its
// columns; with it, widths come from the program's own tables, so a UTF-8
// locale the system does not have installed (macOS before 15 has no
// C.UTF-8) still gives wide characters two cells and combining marks none.
TEST(TerminalCharsetTest, TheLocaleVariablesChooseUtf8WithoutAnInstalledLocale) {
  struct row {
    const char* lang;
    bool utf8;
    const char* text_row;
  };
  const row rows[] = {
      {"LANG=C", false, "    │wide: ???? ? end                      │"},
      {"LANG=xx_XX.UTF-8", true, "    │wide: 日本 e\xCC\x81 end                      │"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.lang);
    pty_options options;
    options.environment = {"TERM=xterm-256color", r.lang, "LC_ALL=", "LC_CTYPE="};
    pty_terminal t({kProbe, "window"}, options);
    ASSERT_TRUE(t.wait_for_text("Probe title"));
    EXPECT_EQ(t.row_text(11), "    └──────────────────────────────────────┘");
    EXPECT_EQ(t.output().find("\xE2\x94") != std::string::npos, r.utf8);  // UTF-8 frame bytes
    EXPECT_EQ(t.row_text(5), r.text_row);
    t.send("q");
    EXPECT_EQ(t.wait_exit(), 0);
  }
}

TEST(TerminalInterruptTest, TerminateEndsARunWhoseOutputIsPausedWithCtrlS) {
  pty_terminal t({kProbe, "progress", "100000000"});
  const termios found = t.initial_modes();
  ASSERT_TRUE(t.wait_for_text("Searching.."));
  t.send("\x13");  // Ctrl-S: the terminal's flow control holds the output
  t.wait_until([] { return false; }, pty_terminal::duration(100));
  t.signal(SIGTERM);
  EXPECT_EQ(t.wait_exit(std::chrono::milliseconds(3000)), 143);
  EXPECT_TRUE(same_modes(t.modes(), found));
}

TEST(TerminalInterruptTest, CtrlCDuringASaveRemovesTheTemporaryFile) {
  temp_dir dir;
  test_support::write_file(dir / "list.dat", "the old list");
  pty_terminal t({kProbe, "save", dir / "list.dat"});
  ASSERT_TRUE(t.wait_for_text("saving"));
  EXPECT_EQ(test_support::read_file(dir / "list.dat"), "the old list");  // not yet replaced
  t.send("\x03");
  EXPECT_EQ(t.wait_exit(), 130);
  EXPECT_EQ(test_support::list_names(dir.path()), std::vector<std::string>{"list.dat"});
  EXPECT_EQ(test_support::read_file(dir / "list.dat"), "the old list");
}

// Runs the probe in a session of its own, with no controlling terminal and
// standard error into a file; returns the exit status.
int run_without_terminal(const char* mode, const std::string& stderr_file) {
  const pid_t pid = fork();
  if (pid == 0) {
    setsid();
    const int err = open(stderr_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(err, STDERR_FILENO);
    execl(kProbe, kProbe, mode, static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(TerminalAbsentTest, NoWindowOpensAndTextGoesToStandardError) {
  temp_dir dir;
  EXPECT_EQ(run_without_terminal("window", dir / "err"), 1201 % 256);
  EXPECT_EQ(test_support::read_file(dir / "err"),
            "before window\nRun-time error in open_window\n"
            "Error 1201: there is no terminal to show window 1 on\n");
}

// An overflow in the list utilities names the routine that counted, as on
// the PC.
TEST(TerminalAbsentTest, AnOverflowNamesTheRoutineThatCounted) {
  temp_dir dir;
  EXPECT_EQ(run_without_terminal("overflow", dir / "err"), 1031 % 256);
  EXPECT_EQ(test_support::read_file(dir / "err"),
            "Run-time error in fit_on_screen\n"
            "Error 1031: integer overflow: 0 - -2147483648 leaves the range of a 32-bit integer\n");
}

}  // namespace
}  // namespace leap
