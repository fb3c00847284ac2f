// The window layer over the real Windows console: the frame at its place, the
// cells and attributes read back, the screen beneath a window restored, and
// keys taken from console input records. A console is needed: under wine the
// tests run in a pseudo-terminal (see tests/windows_tests.cmake); without one
// they are skipped.
#include "win32/console/console_display.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "win32/text/wide_text.h"
#include "window/window_layer.h"

namespace leap::win32 {
namespace {

// Draws through a window_layer on the real console and checks the result through separate handles,
// so the comparison is with what the console holds and not with what the layer believes. A test
// lays down old content with put, draws through screen_, reads back with cell and text, and queues
// keys with press. Rows and columns count from the top left of the visible window; origin_ turns
// them into buffer coordinates. Window tests call get_char before reading back, because that is
// when the drawing reaches the console.
class ConsoleDisplay : public testing::Test {
 protected:
  void SetUp() override {
    // CONOUT$ names the console's active screen buffer even when standard output is redirected.
    // Read access is needed too, for reading cells back.
    out_ = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       nullptr, OPEN_EXISTING, 0, nullptr);
    in_ = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                      nullptr, OPEN_EXISTING, 0, nullptr);
    CONSOLE_SCREEN_BUFFER_INFO info{};
    // Skipping here leaves the test body out, but TearDown still runs, so it has to cope with null
    // pointers and unopened handles.
    if (out_ == INVALID_HANDLE_VALUE || !GetConsoleScreenBufferInfo(out_, &info)) {
      GTEST_SKIP() << "no console to draw on";
    }
    // In a scrolled buffer the visible window does not start at 0, 0.
    origin_ = {info.srWindow.Left, info.srWindow.Top};
    // The edges of srWindow are inclusive: Top 0 and Bottom 24 make 25 rows.
    rows_ = info.srWindow.Bottom - info.srWindow.Top + 1;
    cols_ = info.srWindow.Right - info.srWindow.Left + 1;
    // Keys already waiting would be read ahead of the ones a test presses.
    FlushConsoleInputBuffer(in_);
    console_ = open_console_display();
    screen_ = std::make_unique<window_layer>(*console_);
  }
  void TearDown() override {
    // The layer was built on *console_, so it goes first.
    screen_.reset();
    console_.reset();
    if (out_ != INVALID_HANDLE_VALUE) CloseHandle(out_);
    if (in_ != INVALID_HANDLE_VALUE) CloseHandle(in_);
  }

  // What a program before this one left on the console.
  void put(int row, int col, const std::wstring& text, WORD attr) {
    std::vector<CHAR_INFO> cells;
    for (wchar_t c : text) cells.push_back(CHAR_INFO{{c}, attr});
    // The rectangle's edges are inclusive, hence the -1: 40 characters at column 0 fill columns 0
    // to 39.
    SMALL_RECT at{static_cast<SHORT>(origin_.X + col), static_cast<SHORT>(origin_.Y + row),
                  static_cast<SHORT>(origin_.X + col + static_cast<int>(text.size()) - 1),
                  static_cast<SHORT>(origin_.Y + row)};
    WriteConsoleOutputW(out_, cells.data(), {static_cast<SHORT>(text.size()), 1}, {0, 0}, &at);
  }
  CHAR_INFO cell(int row, int col) {
    CHAR_INFO c{};
    SMALL_RECT at{static_cast<SHORT>(origin_.X + col), static_cast<SHORT>(origin_.Y + row),
                  static_cast<SHORT>(origin_.X + col), static_cast<SHORT>(origin_.Y + row)};
    ReadConsoleOutputW(out_, &c, {1, 1}, {0, 0}, &at);
    return c;
  }
  std::string text(int row, int col, int length) {
    std::wstring t;
    // Counts cells, not bytes: a frame corner is one cell but three bytes in UTF-8.
    for (int k = col; k < col + length; ++k) t += cell(row, k).Char.UnicodeChar;
    return to_utf8(t);
  }
  // Queues one key-down record and no release. The layer reads it later, so presses made in a row
  // come back in the same order.
  void press(WORD virtual_key, wchar_t character = 0, DWORD state = 0) {
    INPUT_RECORD r{};
    r.EventType = KEY_EVENT;
    r.Event.KeyEvent.bKeyDown = TRUE;
    r.Event.KeyEvent.wRepeatCount = 1;
    r.Event.KeyEvent.wVirtualKeyCode = virtual_key;
    r.Event.KeyEvent.uChar.UnicodeChar = character;
    r.Event.KeyEvent.dwControlKeyState = state;
    DWORD written = 0;
    WriteConsoleInputW(in_, &r, 1, &written);
  }

  // CreateFileW gives this same value on failure, so one check in TearDown covers both a failed
  // open and one never tried.
  HANDLE out_ = INVALID_HANDLE_VALUE;
  HANDLE in_ = INVALID_HANDLE_VALUE;
  COORD origin_{};
  int rows_ = 0, cols_ = 0;
  std::unique_ptr<display> console_;
  std::unique_ptr<window_layer> screen_;
};

TEST_F(ConsoleDisplay, IsTheVisibleWindowOfTheConsole) {
  EXPECT_EQ(screen_->screen_size(), (extent{rows_, cols_}));
}

TEST_F(ConsoleDisplay, DrawsTheFramedWindowAtItsPlaceAndRestoresTheScreenBeneath) {
  // Rows 2 to 8 reach one row above and one below the window, which takes rows 3 to 7, so both
  // damage around it and a poor restore would show.
  for (int r = 2; r < 9; ++r) put(r, 0, std::wstring(40, L'#'), 0x1E);
  // Row 3, column 3, 5 rows by 20 columns: the corners fall at (3,3) and (7,22), and field
  // position (0,0) inside the frame is console cell (4,4). The text takes attribute 0x07 and the
  // frame 0x70.
  screen_->open_window(1, 0x07, 0x70, "Title", 3, 3, 5, 20);
  screen_->write_field(0, 0, 18, "C:\\DOS");
  screen_->color_field(1, 0, 18, 0x70);
  press(VK_RETURN, L'\r');
  EXPECT_EQ(screen_->get_char(), 13);  // the window is shown before a key is read

  EXPECT_EQ(text(3, 3, 1), "┌");
  EXPECT_EQ(text(3, 22, 1), "┐");
  EXPECT_EQ(text(7, 3, 1), "└");
  EXPECT_EQ(text(7, 22, 1), "┘");
  EXPECT_EQ(text(3, 4, 19).find("Title") != std::string::npos, true) << text(3, 4, 19);
  // The mask keeps the colour byte; the high byte of a console attribute holds other flags.
  EXPECT_EQ(cell(3, 3).Attributes & 0xFF, 0x70);
  EXPECT_EQ(text(4, 4, 6), "C:\\DOS");
  EXPECT_EQ(cell(4, 4).Attributes & 0xFF, 0x07);
  EXPECT_EQ(cell(5, 4).Attributes & 0xFF, 0x70);
  EXPECT_EQ(text(2, 3, 20), std::string(20, '#'));  // outside the window: untouched

  screen_->close_window();
  for (int r = 2; r < 9; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(text(r, 0, 40), std::string(40, '#'));
    EXPECT_EQ(cell(r, 3).Attributes & 0xFF, 0x1E);
  }
}

TEST_F(ConsoleDisplay, WindowsLaidOutAgainStillRestoreTheScreenBeneath) {
  put(4, 0, std::wstring(30, L'#'), 0x1E);
  screen_->open_window(1, 0x07, 0x70, "", 3, 3, 4, 20);
  // The first window is dropped without being closed, so the screen saved beneath it must outlive
  // it.
  screen_->restart_windows();  // as when the console changes size
  screen_->open_window(1, 0x07, 0x70, "", 3, 5, 4, 20);
  press(VK_RETURN, L'\r');
  EXPECT_EQ(screen_->get_char(), 13);
  EXPECT_EQ(text(4, 5, 1), "│");
  // Columns 3 and 4 lie in the first window's place but left of the second, so they must show the
  // old content.
  EXPECT_EQ(text(4, 0, 5), "#####");
  screen_->close_every_window();
  EXPECT_EQ(text(4, 0, 30), std::string(30, '#'));
  // Column 10 was covered by both windows, so its old colour must survive the restart as well.
  EXPECT_EQ(cell(4, 10).Attributes & 0xFF, 0x1E);
}

TEST_F(ConsoleDisplay, ReadsTheAttributeOfACellOutsideAnyWindow) {
  // Written past the layer, so the attribute can only come from the console itself.
  put(1, 5, L"x", 0x4F);
  EXPECT_EQ(screen_->attr_at(1, 5), 0x4F);
}

TEST_F(ConsoleDisplay, WritesTextAtTheConsolesCursor) {
  screen_->move_cursor(2, 0);
  screen_->write_text("written here");
  // Twelve characters from column 0 leave the cursor at column 12.
  EXPECT_EQ(screen_->cursor_at(), (position{2, 12}));
  EXPECT_EQ(text(2, 0, 12), "written here");
}

TEST_F(ConsoleDisplay, TakesKeysFromConsoleInputRecords) {
  // Shift alone gives no code, so the first two codes read belong to Shift-F10: 0, then 93.
  press(VK_SHIFT, 0, SHIFT_PRESSED);
  press(VK_F10, 0, SHIFT_PRESSED);
  press(VK_DOWN);
  // One record can fill several reads: U+00E9 arrives as its two UTF-8 bytes.
  press(0, L'\u00e9');
  EXPECT_EQ(screen_->get_char(), 0);
  EXPECT_EQ(screen_->get_char(), 93);
  EXPECT_EQ(screen_->get_char(), 0);
  EXPECT_EQ(screen_->get_char(), 80);
  EXPECT_EQ(screen_->get_char(), 0xC3);
  EXPECT_EQ(screen_->get_char(), 0xA9);
}

}  // namespace
}  // namespace leap::win32
