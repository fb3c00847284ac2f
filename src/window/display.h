// The device under the window layer: a screen of cells and a keyboard.
//
// Abstract so that the one window layer (window_layer.h) runs over the
// simulated PC's 80 x 25 screen in the tests (tests/support/pc/sim_display.h)
// and over a real terminal (posix/terminal/terminal_display.h). The layer
// keeps every rule (windows, frames, fields, wrapping, scrolling, errors);
// the device says how text splits into cells, holds the cells, and shows
// them.
//
// Two kinds of screen beneath the windows:
//  - a readable one (the PC's video memory): base_screen() returns its cells
//    and the layer writes into them by its own rules, windows included;
//  - a terminal's, which cannot be read back: base_screen() is null, text
//    written with no window open goes to the terminal inline (write_inline),
//    and windows are drawn on a separate grid (begin_windows) that the
//    device shows until the last window closes.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "window/screen_cells.h"

namespace leap {

// The next character of a text and the cells it takes.
struct glyph {
  std::size_t length = 1;  // bytes of the text it consumes (at least 1)
  int width = 1;           // 1 or 2 cells; 0 for a mark that combines with the cell before
                           // (never more cells than bytes: width <= length)
  std::string_view shown;  // the bytes to put in the cell (a control byte may be replaced)
};

// The frame characters "┌┐└┘─│" in the device's own encoding.
struct frame_glyphs {
  std::string_view top_left, top_right, bottom_left, bottom_right, horizontal, vertical;
};

// What get_char gives, between keys, when the screen must be laid out and
// drawn anew; never a character code.
inline constexpr int kRedraw = -1;

class display {
 public:
  virtual ~display() = default;

  // The screen's rows and columns; 0 x 0 when there is no screen at all.
  virtual extent size() = 0;

  // How `text` (not empty) begins: one byte and one cell on the PC; one UTF-8
  // character with its display width on a terminal, where control bytes and
  // malformed UTF-8 are shown as a replacement so they cannot drive it.
  // A byte below 0x80 is always one byte and one cell.
  virtual glyph next_glyph(std::string_view text) const = 0;
  virtual frame_glyphs frame() const = 0;
  // The mark shown where the start of a text too wide for its field was cut,
  // one glyph of the device's own character set.
  virtual std::string_view cut_mark() const = 0;

  // Whether a window is made to fit the screen instead of being refused when
  // it is larger (a terminal: fewer rows, items cut at their start), and
  // laid out again when the screen changes size. The PC refuses it (1201).
  virtual bool fits_windows_to_screen() const = 0;
  // Why no window can be shown on this screen although it has a size (a
  // terminal that cannot move its cursor), as a sentence; empty when windows
  // can be shown.
  virtual std::string_view why_no_windows() const = 0;

  // The readable screen beneath all windows, or null (see above).
  virtual screen_cells* base_screen() = 0;

  // Only where base_screen() is null: text written at the terminal's own
  // cursor, which handles "\n", "\r", tabs and wrapping itself.
  virtual void write_inline(std::string_view text) = 0;
  virtual position inline_cursor() = 0;
  virtual void move_inline_cursor(position at) = 0;
  // The attribute of the cell at `at` of the device's own screen: the real
  // one where cells can be read back (the Windows console), 7 where they
  // cannot (a terminal).
  virtual int inline_attr(position) { return 7; }
  // Writes `text` (already cut to fit the row, and shown as next_glyph
  // shows it) at `at`, the cursor left where it was.
  virtual void write_inline_at(position at, std::string_view text) = 0;
  // The report of a run-time error, after every window has ended: its own
  // line ends, and a message already made safe (text/terminal_safe.h).
  virtual void write_report(std::string_view text) = 0;
  // Whether a progress line written inline now would be seen: false while
  // the device holds inline text back and the next progress line would
  // replace this one before anything is sent (a terminal coalesces them),
  // so that a walk need not even make the line. The newest line written
  // is always the one shown at the end.
  virtual bool progress_line_due() { return true; }
  // Sends any inline text the device still holds back (a terminal coalesces
  // it), so that what the program writes elsewhere next comes after it.
  virtual void flush() = 0;
  // Ends the inline line before a line is written on standard error (a
  // hint): sends what is held back and, where a progress line stands on a
  // terminal, clears its row and leaves the cursor at the row's start, so
  // that the line written next stands alone on that row. A device that
  // keeps no progress line only flushes.
  virtual void end_inline_line() { flush(); }

  // The grid that windows are drawn on while one is open: the base screen
  // on the PC, a blank alternate screen of the present size on a terminal.
  virtual screen_cells& begin_windows() = 0;
  // Brings the device up to date with the window grid (a terminal draws the
  // cells that changed and places its cursor).
  virtual void show(const screen_cells& grid) = 0;
  // While windows are shown: the grid started again, blank at the screen's
  // present size (the readable screen itself on the PC), and drawn whole at
  // the next show. For a screen that changed size or must be drawn anew.
  virtual screen_cells& renew_windows() = 0;
  // The last window has closed (a terminal leaves its alternate screen).
  virtual void end_windows() = 0;

  // Waits for a key and gives one character code 0-255; a key without a
  // character code gives 0, then its scan code on the next call. Between
  // keys, a screen that changed size, or that the user asked to have drawn
  // again (Ctrl-L on a terminal), gives kRedraw: the windows are to be laid
  // out and drawn anew.
  virtual int get_char() = 0;
};

}  // namespace leap
