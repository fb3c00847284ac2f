#include "win32/console/console_display.h"

#include <windows.h>

#include <atomic>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "error/exit_status.h"
#include "win32/console/console_cells.h"
#include "win32/console/console_keys.h"
#include "win32/console/console_output.h"
#include "win32/console/control_handler.h"
#include "win32/text/wide_text.h"
#include "window/inline_output.h"
#include "window/utf8_glyphs.h"

namespace leap::win32 {

namespace {

HANDLE open_console(const wchar_t* name) {
  return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                     nullptr, OPEN_EXISTING, 0, nullptr);
}

// The visible window of the console buffer `info` describes (0 x 0 without
// a console).
extent visible_extent(const CONSOLE_SCREEN_BUFFER_INFO& info) {
  if (info.dwSize.X == 0) return {0, 0};
  return bounded_screen(
      {info.srWindow.Bottom - info.srWindow.Top + 1, info.srWindow.Right - info.srWindow.Left + 1});
}

class console_display : public display {
 public:
  console_display();
  ~console_display() override;

  extent size() override;
  glyph next_glyph(std::string_view text) const override { return utf8_next_glyph(text); }
  frame_glyphs frame() const override { return {"┌", "┐", "└", "┘", "─", "│"}; }
  std::string_view cut_mark() const override { return "…"; }
  // The list is made to fit the console window, which is often smaller
  // than the PC's 80 x 25 and holds longer paths.
  bool fits_windows_to_screen() const override { return true; }
  // Without a console the screen is 0 x 0, which says it already.
  std::string_view why_no_windows() const override { return {}; }
  screen_cells* base_screen() override { return nullptr; }

  // inline_output makes the text safe for the console itself, a progress
  // line only when it is sent.
  void write_inline(std::string_view text) override { inline_.write(text, size().cols); }
  bool progress_line_due() override { return inline_.progress_due(); }
  position inline_cursor() override;
  void move_inline_cursor(position at) override;
  int inline_attr(position at) override;
  void write_inline_at(position at, std::string_view text) override;
  void write_report(std::string_view text) override;
  void flush() override { inline_.flush(); }
  void end_inline_line() override { inline_.finish(); }

  screen_cells& begin_windows() override;
  screen_cells& renew_windows() override;
  void show(const screen_cells& grid) override;
  void end_windows() override;
  int get_char() override;

 private:
  bool has_console() const { return out_ != INVALID_HANDLE_VALUE; }
  CONSOLE_SCREEN_BUFFER_INFO buffer_info() const;
  void send(std::string_view text);
  void write_rows(const screen_cells& grid, const screen_cells* before);
  void read_visible_cells();
  void put_back(const screen_cells& beneath);
  void give_back();  // the console as found, from any thread

  HANDLE out_;
  HANDLE in_;
  DWORD found_input_mode_ = 0;
  bool have_input_mode_ = false;
  CONSOLE_CURSOR_INFO found_cursor_{};
  inline_output inline_;

  std::mutex drawing_;  // held while the console is drawn on, and by give_back for good
  // A progress line may stand at the cursor's row (inline_output says so
  // just before one is sent and just after it is cleared).
  std::atomic<bool> progress_stands_{false};
  bool in_windows_ = false;
  COORD origin_{};      // the visible window's top-left cell in the buffer
  screen_cells found_;  // the visible cells as the first window found them
  screen_cells grid_;   // the window grid the layer draws on
  screen_cells shown_;  // what the console shows of it
  key_translator keys_;
  std::deque<int> codes_;
};

console_display::console_display()
    : out_(open_console(L"CONOUT$")),
      in_(open_console(L"CONIN$")),
      // Without a console the text goes to standard error, most often a file.
      inline_([this](std::string_view text) { send(text); },
              has_console() ? inline_style::plain : inline_style::no_terminal) {
  install_control_handler();
  if (in_ != INVALID_HANDLE_VALUE) have_input_mode_ = GetConsoleMode(in_, &found_input_mode_) != 0;
  if (has_console()) {
    GetConsoleCursorInfo(out_, &found_cursor_);
    inline_.watch_progress_line([this](bool stands) { progress_stands_ = stands; });
    set_console_restorer([this] { give_back(); });
  }
}

console_display::~console_display() {
  set_console_restorer(nullptr);
  inline_.finish();
  if (in_windows_) end_windows();
  if (out_ != INVALID_HANDLE_VALUE) CloseHandle(out_);
  if (in_ != INVALID_HANDLE_VALUE) CloseHandle(in_);
}

CONSOLE_SCREEN_BUFFER_INFO console_display::buffer_info() const {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (!has_console() || !GetConsoleScreenBufferInfo(out_, &info)) return {};
  return info;
}

extent console_display::size() { return visible_extent(buffer_info()); }

void console_display::send(std::string_view text) {
  if (!has_console()) {
    write_text(STD_ERROR_HANDLE, text);
    return;
  }
  const std::lock_guard lock(drawing_);
  const std::wstring wide = to_wide(text);
  DWORD written = 0;
  WriteConsoleW(out_, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
}

position console_display::inline_cursor() {
  inline_.flush();
  const CONSOLE_SCREEN_BUFFER_INFO info = buffer_info();
  const extent screen = visible_extent(info);
  const int row = info.dwCursorPosition.Y - info.srWindow.Top;
  const int col = info.dwCursorPosition.X - info.srWindow.Left;
  if (row < 0 || row >= screen.rows || col < 0 || col > screen.cols) {
    return {screen.rows > 0 ? screen.rows - 1 : 0, 0};
  }
  return {row, col};
}

void console_display::move_inline_cursor(position at) {
  inline_.flush();
  const CONSOLE_SCREEN_BUFFER_INFO info = buffer_info();
  SetConsoleCursorPosition(out_, {static_cast<SHORT>(info.srWindow.Left + at.col),
                                  static_cast<SHORT>(info.srWindow.Top + at.row)});
}

int console_display::inline_attr(position at) {
  inline_.flush();
  const CONSOLE_SCREEN_BUFFER_INFO info = buffer_info();
  WORD attr = 7;
  DWORD read = 0;
  const COORD where{static_cast<SHORT>(info.srWindow.Left + at.col),
                    static_cast<SHORT>(info.srWindow.Top + at.row)};
  if (!ReadConsoleOutputAttribute(out_, &attr, 1, where, &read) || read != 1) return 7;
  return attr & 0xFF;
}

void console_display::write_inline_at(position at, std::string_view text) {
  inline_.flush();
  const CONSOLE_SCREEN_BUFFER_INFO info = buffer_info();
  move_inline_cursor(at);
  send(text);
  SetConsoleCursorPosition(out_, info.dwCursorPosition);
}

void console_display::write_report(std::string_view text) {
  // The progress line goes; where it stood, the report starts on a row of
  // its own. Elsewhere on the console it starts on a new line, whatever the
  // cursor stands on; in a file it is just its lines.
  const bool at_line_start = inline_.finish();
  std::string report = is_console(STD_ERROR_HANDLE) && !at_line_start ? "\n" : "";
  report.append(text);
  write_text(STD_ERROR_HANDLE, report);
}

// Reads the visible part of the console into found_, grid_ and shown_.
void console_display::read_visible_cells() {
  const CONSOLE_SCREEN_BUFFER_INFO info = buffer_info();
  const extent screen = visible_extent(info);
  origin_ = {info.srWindow.Left, info.srWindow.Top};
  // Row by row: the system limits how many cells one call may move.
  std::vector<CHAR_INFO> cells(static_cast<std::size_t>(screen.rows * screen.cols));
  for (int r = 0; r < screen.rows; ++r) {
    SMALL_RECT row{origin_.X, static_cast<SHORT>(origin_.Y + r),
                   static_cast<SHORT>(origin_.X + screen.cols - 1),
                   static_cast<SHORT>(origin_.Y + r)};
    ReadConsoleOutputW(out_, cells.data() + r * screen.cols, {static_cast<SHORT>(screen.cols), 1},
                       {0, 0}, &row);
  }
  found_ = from_console_cells(cells, screen);
  found_.cursor = {info.dwCursorPosition.Y - origin_.Y, info.dwCursorPosition.X - origin_.X};
  grid_ = found_;
  shown_ = found_;
}

screen_cells& console_display::begin_windows() {
  inline_.flush();
  read_visible_cells();
  CONSOLE_CURSOR_INFO hidden = found_cursor_;
  hidden.bVisible = FALSE;
  SetConsoleCursorInfo(out_, &hidden);
  if (have_input_mode_) {
    SetConsoleMode(in_, ENABLE_PROCESSED_INPUT | ENABLE_WINDOW_INPUT | ENABLE_EXTENDED_FLAGS);
  }
  in_windows_ = true;
  return grid_;
}

// The console changed size: the layer has put the cells beneath the windows
// back into the grid; they go back on the console, which is then read anew
// at its present size as the screen beneath the windows to come.
screen_cells& console_display::renew_windows() {
  const std::lock_guard lock(drawing_);
  write_rows(grid_, &shown_);
  read_visible_cells();
  return grid_;
}

void console_display::write_rows(const screen_cells& grid, const screen_cells* before) {
  for (int r = 0; r < grid.size.rows; ++r) {
    if (before != nullptr && before->size == grid.size &&
        std::equal(grid.cells.begin() + r * grid.size.cols,
                   grid.cells.begin() + (r + 1) * grid.size.cols,
                   before->cells.begin() + r * grid.size.cols)) {
      continue;
    }
    const std::vector<CHAR_INFO> row_cells = to_console_cells(grid, r, 1);
    SMALL_RECT row{origin_.X, static_cast<SHORT>(origin_.Y + r),
                   static_cast<SHORT>(origin_.X + grid.size.cols - 1),
                   static_cast<SHORT>(origin_.Y + r)};
    WriteConsoleOutputW(out_, row_cells.data(), {static_cast<SHORT>(grid.size.cols), 1}, {0, 0},
                        &row);
  }
}

void console_display::show(const screen_cells& grid) {
  const std::lock_guard lock(drawing_);
  write_rows(grid, &shown_);
  shown_ = grid;
}

// Writes `beneath` over what the console shows and gives back its cursor
// and input mode as the first window found them.
void console_display::put_back(const screen_cells& beneath) {
  write_rows(beneath, &shown_);
  SetConsoleCursorPosition(out_, {static_cast<SHORT>(origin_.X + beneath.cursor.col),
                                  static_cast<SHORT>(origin_.Y + beneath.cursor.row)});
  SetConsoleCursorInfo(out_, &found_cursor_);
  if (have_input_mode_) SetConsoleMode(in_, found_input_mode_);
}

void console_display::end_windows() {
  if (!in_windows_) return;
  const std::lock_guard lock(drawing_);
  // The layer has put the cells beneath the windows back into the grid.
  put_back(grid_);
  in_windows_ = false;
}

void console_display::give_back() {
  drawing_.lock();  // never unlocked: the process ends now
  if (!in_windows_) {
    // The walk's progress line goes, as at a normal end.
    if (!progress_stands_) return;
    const CONSOLE_SCREEN_BUFFER_INFO info = buffer_info();
    const COORD row_start{0, info.dwCursorPosition.Y};
    DWORD written = 0;
    FillConsoleOutputCharacterW(out_, L' ', static_cast<DWORD>(info.dwSize.X), row_start, &written);
    SetConsoleCursorPosition(out_, row_start);
    return;
  }
  put_back(found_);
}

int console_display::get_char() {
  inline_.flush();
  // There is no keyboard without a console: as if the user had cancelled.
  if (in_ == INVALID_HANDLE_VALUE) ExitProcess(exit_status::console_interrupted);
  while (codes_.empty()) {
    INPUT_RECORD record{};
    DWORD read = 0;
    if (!ReadConsoleInputW(in_, &record, 1, &read)) ExitProcess(exit_status::console_interrupted);
    if (read == 1 && record.EventType == WINDOW_BUFFER_SIZE_EVENT && in_windows_) return kRedraw;
    if (read != 1 || record.EventType != KEY_EVENT || !record.Event.KeyEvent.bKeyDown) continue;
    const KEY_EVENT_RECORD& k = record.Event.KeyEvent;
    const std::vector<int> codes = keys_.codes(
        {k.wVirtualKeyCode, static_cast<char16_t>(k.uChar.UnicodeChar), k.dwControlKeyState});
    for (WORD n = 0; n < std::max<WORD>(k.wRepeatCount, 1); ++n) {
      codes_.insert(codes_.end(), codes.begin(), codes.end());
    }
  }
  const int code = codes_.front();
  codes_.pop_front();
  return code;
}

}  // namespace

std::unique_ptr<display> open_console_display() { return std::make_unique<console_display>(); }

}  // namespace leap::win32
