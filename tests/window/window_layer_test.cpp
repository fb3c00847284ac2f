// The window rules, on the simulated PC's 80 x 25 screen.
#include "window/window_layer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "error/run_error.h"
#include "support/errors/expect_run_error.h"
#include "support/pc/sim_display.h"

namespace leap {
namespace {

// The layer is built on the simulated display, so pc must stay declared before screen: members are
// constructed in that order and destroyed in reverse. The tests act through screen and then read
// pc to see what reached the cells.
class WindowLayerTest : public testing::Test {
 protected:
  pc::sim_display pc;
  window_layer screen{pc};
};

TEST_F(WindowLayerTest, OpenWindowAcceptsOrRefusesPlacements) {
  struct Case {
    const char* name;
    int number, frame, row, col, height, width;
    int error;
  };
  // A frame of 0 means no frame. Row + height may reach 25 and col + width 80: 24 + 1 and 79 + 1
  // just fit, while 21 + 5 = 26 and 76 + 5 = 81 do not. A frame takes two rows and two columns, so
  // 3 x 3 is the least that leaves a cell inside. In the last row the sum of row and height does
  // not fit a 32-bit int, yet the placement must still be refused.
  static const Case kCases[] = {
      {"whole screen", 1, 7, 0, 0, 25, 80, 0},
      {"ends at the last cell", 127, 0, 24, 79, 1, 1, 0},
      {"smallest framed", 5, 7, 10, 10, 3, 3, 0},
      {"number 0", 0, 7, 0, 0, 5, 5, 1203},
      {"number 128", 128, 7, 0, 0, 5, 5, 1203},
      {"negative row", 1, 7, -1, 0, 5, 5, 1201},
      {"negative column", 1, 7, 0, -1, 5, 5, 1201},
      {"one row too tall", 1, 7, 21, 0, 5, 5, 1201},
      {"one column too wide", 1, 7, 0, 76, 5, 5, 1201},
      {"height 0", 1, 0, 0, 0, 0, 5, 1201},
      {"framed height 2", 1, 7, 0, 0, 2, 5, 1201},
      {"framed width 2", 1, 7, 0, 0, 5, 2, 1201},
      {"unframed 1 x 1", 1, 0, 0, 0, 1, 1, 0},
      {"row + height overflows", 1, 0, 0x7fffffff, 0, 0x7fffffff, 1, 1201},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(test_support::run_error_number([&] {
                screen.open_window(c.number, 7, c.frame, "", c.row, c.col, c.height, c.width);
              }),
              c.error);
    // A refused placement opens nothing, so there is a window to close only after a success. Each
    // case then starts with none open.
    if (c.error == 0) screen.close_window();
  }
}

TEST_F(WindowLayerTest, PositionsOutsideTheInsideAreRefused) {
  screen.open_window(1, 7, 7, "", 2, 2, 7, 12);  // inside 5 x 10
  struct Case {
    const char* name;
    std::function<void()> action;
    int error;
  };
  // A field may end at the edge but not pass it: 0 + 10 = 10 fits, 1 + 10 = 11 does not. An empty
  // field is still checked: at column 9 it ends at 9. The cursor may stand at column 10, just
  // after a full row, but attr_at needs a real cell, so there column 10 is refused.
  const Case cases[] = {
      {"field fills the row", [&] { screen.write_field(4, 0, 10, "x"); }, 0},
      {"field past the right edge", [&] { screen.write_field(0, 1, 10, "x"); }, 1202},
      {"negative length", [&] { screen.write_field(0, 0, -1, "x"); }, 1202},
      {"row below the inside", [&] { screen.write_field(5, 0, 1, "x"); }, 1202},
      {"empty field at the last column", [&] { screen.color_field(0, 9, 0, 7); }, 0},
      {"colour past the edge", [&] { screen.color_field(0, 9, 2, 7); }, 1202},
      {"cursor one past the last column", [&] { screen.move_cursor(4, 10); }, 0},
      {"cursor two past", [&] { screen.move_cursor(0, 11); }, 1202},
      {"cursor negative row", [&] { screen.move_cursor(-1, 0); }, 1202},
      {"attribute one past", [&] { screen.attr_at(0, 10); }, 1202},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(test_support::run_error_number(c.action), c.error);
  }
  // The report names the operation the program called.
  const auto error = test_support::expect_run_error(1202, [&] { screen.color_field(0, 0, 11, 7); });
  // If no error came, the place is taken as "", which fails the comparison instead of reading an
  // absent report.
  EXPECT_EQ(error ? error->place() : "", "color_field");
  screen.close_window();
  EXPECT_EQ(test_support::run_error_number([&] { screen.close_window(); }), 1209);
}

TEST_F(WindowLayerTest, FramedWindowWithTitleCellByCell) {
  // Row 3 gets text and an attribute that the top of the window will cover, and the cursor a place
  // of its own, so that closing has all three to bring back.
  pc.put(3, 0, std::string(80, '#'), 0x1F);
  pc.screen().cursor = {20, 5};
  // The window covers rows 3 to 6 and columns 10 to 21, which leaves an inside of 2 x 10. 0x70 is
  // the attribute of the inside, 0x1F that of the frame and title.
  screen.open_window(1, 0x70, 0x1F, "TITLE", 3, 10, 4, 12);

  // (12 - 1 - 5) div 2 = 3 lines between the corner and the title.
  EXPECT_EQ(pc.text_at(3, 10, 12), "\xDA\xC4\xC4\xC4TITLE\xC4\xC4\xBF");
  EXPECT_EQ(pc.text_at(4, 10, 12), "\xB3          \xB3");
  EXPECT_EQ(pc.text_at(6, 10, 12), "\xC0\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xD9");
  EXPECT_EQ(pc.attr_of(3, 10), 0x1F);
  EXPECT_EQ(pc.attr_of(3, 14), 0x1F);  // the title
  EXPECT_EQ(pc.attr_of(4, 11), 0x70);  // the inside
  EXPECT_EQ(pc.text_at(3, 9, 1), "#");
  // The layer counts from the first inside cell, the display from the screen's corner: (0, 0)
  // inside is (3 + 1, 10 + 1) = (4, 11) on the screen.
  EXPECT_EQ(screen.cursor_at(), (position{0, 0}));
  EXPECT_EQ(pc.cursor(), (position{4, 11}));
  // The last cell of the inside, in the layer's own coordinates.
  EXPECT_EQ(screen.attr_at(1, 9), 0x70);

  screen.close_window();
  EXPECT_EQ(pc.row_text(3), std::string(80, '#'));
  EXPECT_EQ(pc.attr_of(3, 15), 0x1F);
  EXPECT_EQ(pc.row_text(4), std::string(80, ' '));
  EXPECT_EQ(pc.cursor(), (position{20, 5}));
}

TEST_F(WindowLayerTest, TitleIsCutToTheWidthBetweenTheCorners) {
  // Width 6 less two corners leaves 4 cells, so "ABCD" fills the row and no line is drawn beside
  // it.
  screen.open_window(1, 7, 7, "ABCDEFGH", 0, 0, 3, 6);
  // The literal is split because a hex escape takes in every hex digit after it: in one piece, A
  // to D would become part of the \xDA escape.
  EXPECT_EQ(pc.text_at(0, 0, 6),
            "\xDA"
            "ABCD\xBF");
  screen.open_window(2, 7, 7, "", 5, 0, 3, 5);
  EXPECT_EQ(pc.text_at(5, 0, 5), "\xDA\xC4\xC4\xC4\xBF");
}

// Each window has its own cursor. The inner one starts at (0, 0) and moves to (0, 1); closing it
// brings back both the cells it covered and the outer cursor, which "one" had left at (0, 3).
TEST_F(WindowLayerTest, NestedWindowsRestoreInTurn) {
  screen.open_window(1, 7, 0, "", 0, 0, 10, 10);
  screen.write_text("one");
  screen.open_window(2, 0x70, 7, "", 2, 2, 5, 5);
  screen.write_text("x");
  EXPECT_EQ(screen.cursor_at(), (position{0, 1}));
  screen.close_window();
  EXPECT_EQ(pc.text_at(0, 0, 4), "one ");
  EXPECT_EQ(pc.text_at(2, 2, 5), "     ");
  EXPECT_EQ(screen.cursor_at(), (position{0, 3}));
}

TEST_F(WindowLayerTest, FieldsCutOrPadAndKeepAttributesAndCursor) {
  // Without a frame and at (0, 0), inside and screen coordinates are the same, so the checks below
  // can use either.
  screen.open_window(1, 0x1E, 0, "", 0, 0, 3, 10);
  // Columns 2 to 4 of row 1 change attribute; columns 1 and 5, checked below, are the neighbours
  // that must not. The later write_field across them replaces the characters only.
  screen.color_field(1, 2, 3, 0x70);
  screen.move_cursor(2, 4);
  screen.write_field(1, 0, 6, "ABCDEFGHIJ");
  screen.write_field(0, 0, 6, "AB");
  EXPECT_EQ(pc.text_at(1, 0, 10), "ABCDEF    ");
  EXPECT_EQ(pc.text_at(0, 0, 10), "AB        ");
  EXPECT_EQ(pc.attr_of(1, 1), 0x1E);
  EXPECT_EQ(pc.attr_of(1, 2), 0x70);
  EXPECT_EQ(pc.attr_of(1, 4), 0x70);
  EXPECT_EQ(pc.attr_of(1, 5), 0x1E);
  EXPECT_EQ(screen.attr_at(1, 3), 0x70);
  EXPECT_EQ(screen.cursor_at(), (position{2, 4}));
}

// A 4 x 3 window holding rows "abc", "def", "ghi", "jkl".
class ScrollTest : public WindowLayerTest {
 protected:
  // The frame takes the outer cells, so the 4 x 3 inside lies at screen rows 1 to 4 and columns 1
  // to 3. GoogleTest calls this before each test, and the loops below call it again for each case:
  // that opens a second window over the first, and their close_window ends only the second.
  void SetUp() override {
    screen.open_window(1, 0x17, 7, "", 0, 0, 6, 5);
    const char* rows[] = {"abc", "def", "ghi", "jkl"};
    for (int r = 0; r < 4; ++r) screen.write_field(r, 0, 3, rows[r]);
    screen.move_cursor(1, 1);
  }
  // Reads the screen rather than the layer, leaving out the frame, with "|" after each row so that
  // blanks at a row's end stay visible.
  std::string inside() const {
    std::string all;
    for (int r = 1; r <= 4; ++r) all += pc.text_at(r, 1, 3) + "|";
    return all;
  }
};

TEST_F(ScrollTest, MovesTheInsideAndFillsWithBlanks) {
  struct Case {
    int rows, cols;
    const char* after;
  };
  // Positive counts move the text up and left, negative ones down and right. Both can apply at
  // once: with {2, 1} the top row comes from "ghi" less its first column, "hi ".
  static const Case kCases[] = {
      {1, 0, "def|ghi|jkl|   |"},  {-1, 0, "   |abc|def|ghi|"}, {0, 1, "bc |ef |hi |kl |"},
      {0, -2, "  a|  d|  g|  j|"}, {2, 1, "hi |kl |   |   |"},  {0, 0, "abc|def|ghi|jkl|"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.rows) + ", " + std::to_string(c.cols));
    SetUp();
    screen.scroll_window(c.rows, c.cols);
    EXPECT_EQ(inside(), c.after);
    EXPECT_EQ(screen.cursor_at(), (position{1, 1}));
    // The bottom right cell of the inside: blanks that a scroll brings in carry the window's
    // attribute too.
    EXPECT_EQ(pc.attr_of(4, 3), 0x17);
    EXPECT_EQ(pc.text_at(0, 0, 1), "\xDA");  // the frame stays
    screen.close_window();
  }
}

TEST_F(ScrollTest, AShiftAsLargeAsTheInsideClearsIt) {
  // From 4 rows or 3 columns on, in either direction, nothing of the text is left; one such count
  // is enough, as in {1, 100}. Unlike a smaller shift, this also sends the cursor home to (0, 0).
  for (auto [rows, cols] : {std::pair{4, 0}, {-9, 0}, {0, 3}, {0, -3}, {1, 100}}) {
    SetUp();
    screen.scroll_window(rows, cols);
    EXPECT_EQ(inside(), "   |   |   |   |");
    EXPECT_EQ(screen.cursor_at(), (position{0, 0}));
    screen.close_window();
  }
}

TEST_F(WindowLayerTest, WriteTextWrapsScrollsAndReturns) {
  screen.open_window(1, 7, 0, "", 0, 0, 3, 5);
  // Five letters fill row 0 and the other two go on at the start of row 1.
  screen.write_text("abcdefg");
  EXPECT_EQ(pc.text_at(0, 0, 5), "abcde");
  EXPECT_EQ(pc.text_at(1, 0, 5), "fg   ");
  // The return goes to column 0 of the same row and erases nothing: X replaces f, and g stays.
  screen.write_text("\rX");
  EXPECT_EQ(pc.text_at(1, 0, 5), "Xg   ");
  // A newline also returns to column 0, so "last" starts at the left edge though the cursor stood
  // at column 1.
  screen.write_text("\nlast");
  EXPECT_EQ(pc.text_at(2, 0, 5), "last ");
  EXPECT_EQ(screen.cursor_at(), (position{2, 4}));
  screen.write_text("\n");  // at the bottom: scrolls
  EXPECT_EQ(pc.text_at(0, 0, 5), "Xg   ");
  EXPECT_EQ(pc.text_at(1, 0, 5), "last ");
  EXPECT_EQ(pc.text_at(2, 0, 5), "     ");
  EXPECT_EQ(screen.cursor_at(), (position{2, 0}));
  screen.write_text("12345");  // filling the bottom row wraps, and so scrolls
  EXPECT_EQ(pc.text_at(1, 0, 5), "12345");
  EXPECT_EQ(pc.text_at(2, 0, 5), "     ");
  EXPECT_EQ(screen.cursor_at(), (position{2, 0}));
}

TEST_F(WindowLayerTest, TabsAdvanceToMultiplesOfEight) {
  screen.open_window(1, 7, 0, "", 0, 0, 3, 20);
  // "ab" ends at column 2, so the first tab goes to 8. After c, the next goes from 9 to 16, and
  // the one after it would reach 24, beyond the 20 columns.
  screen.write_text("ab\tc\t\td");
  EXPECT_EQ(pc.text_at(0, 0, 20), "ab      c           ");
  EXPECT_EQ(pc.text_at(1, 0, 2), "d ");  // the second tab reached the edge and wrapped
  // Already on a multiple of eight, a tab still moves on, here from 8 to 16.
  screen.move_cursor(1, 8);
  screen.write_text("\tx");
  EXPECT_EQ(pc.text_at(1, 16, 2), "x ");
}

TEST_F(WindowLayerTest, WithoutWindowTextGoesToTheWholeScreenAtItsCursor) {
  // The prompt fills columns 0 to 3 of the bottom row, and the cursor is set just after it. The
  // text must continue there, and its newline scrolls the whole screen, which lifts the line to
  // row 23.
  pc.put(24, 0, "C:\\>", 7);
  pc.screen().cursor = {24, 4};
  screen.write_text("leap\n");
  EXPECT_EQ(pc.text_at(23, 0, 8), "C:\\>leap");
  EXPECT_EQ(screen.cursor_at(), (position{24, 0}));
  EXPECT_EQ(screen.attr_at(23, 0), 7);
  EXPECT_EQ(screen.screen_size(), (extent{25, 80}));
}

TEST_F(WindowLayerTest, FormattedWritePadsAndAligns) {
  screen.open_window(1, 7, 0, "", 0, 0, 3, 40);
  // The width is a minimum: "ab" is padded on the right and "cd" on the left.
  screen.write_formatted("[%-6s][%6s][%s]%%", {"ab", "cd", "toolongtext"});
  EXPECT_EQ(pc.text_at(0, 0, 33), "[ab    ][    cd][toolongtext]%   ");
  screen.move_cursor(2, 0);
  // A precision cuts before the width pads: "XYZ" becomes "XY" and then "XY  ". A conversion that
  // is not known, like %q, also stays as written.
  screen.write_formatted("%.3s|%-4.2s|%s %s|%q", {"ABCDEF", "XYZ", "one"});
  EXPECT_EQ(pc.text_at(2, 0, 20), "ABC|XY  |one %s|%q  ");  // no argument left: as written
  screen.move_cursor(1, 0);
  // Eleven characters exceed the width of 5 and are still written whole. The return in the format
  // puts the cursor back at column 0 and leaves the text standing.
  screen.write_formatted("Searching..%-5s\r", {"C:\\DOS\\UTIL"});
  EXPECT_EQ(pc.text_at(1, 0, 22), "Searching..C:\\DOS\\UTIL");
  EXPECT_EQ(screen.cursor_at(), (position{1, 0}));
}

TEST_F(WindowLayerTest, FormattedWriteWithAnArgumentLeftOverIsError1109) {
  screen.open_window(1, 7, 0, "", 0, 0, 3, 40);
  EXPECT_EQ(test_support::run_error_number([&] {
              screen.write_formatted("only %s", {"a", "b"});
            }),
            1109);
  // The row stays blank, so the arguments must be counted before the first character goes out,
  // "only " included.
  EXPECT_EQ(pc.text_at(0, 0, 6), "      ");  // nothing written
}

// The report names the operation the program called, never a check inside
// the layer that found the fault.
TEST_F(WindowLayerTest, EachErrorNamesTheOperationThatWasCalled) {
  struct Case {
    const char* place;
    int error;
    std::function<void()> action;
  };
  // No window is open in any case, as close_window needs for 1209. The limits are therefore those
  // of the screen: 79 + 2 = 81 is past column 80, and row 25 and column 80 are one too far.
  const Case cases[] = {
      {"open_window", 1203, [&] { screen.open_window(0, 7, 7, "", 0, 0, 5, 5); }},
      {"open_window", 1201, [&] { screen.open_window(1, 7, 7, "", 0, 0, 26, 5); }},
      {"close_window", 1209, [&] { screen.close_window(); }},
      {"write_field", 1202, [&] { screen.write_field(0, 79, 2, "x"); }},
      {"move_cursor", 1202, [&] { screen.move_cursor(25, 0); }},
      {"attr_at", 1202, [&] { screen.attr_at(0, 80); }},
      {"write_formatted", 1109,
       [&] {
         screen.write_formatted("%s", {"a", "b"});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.place);
    const auto error = test_support::expect_run_error(c.error, c.action);
    EXPECT_EQ(error ? error->place() : "", c.place);
  }
}

TEST_F(WindowLayerTest, ErrorReportEndsEveryWindowAndWritesAtTheBottom) {
  pc.put(0, 0, "before");
  screen.open_window(1, 0x70, 7, "T", 0, 0, 5, 20);
  screen.open_window(2, 0x70, 7, "U", 1, 1, 5, 20);
  // Each line ends with a new row at the bottom, so the two stand in rows 22 and 23 and the cursor
  // in row 24.
  screen.write_error_report("Run-time error in list_menu", "Error 1202: outside");
  EXPECT_EQ(pc.text_at(0, 0, 6), "      ");  // scrolled off by the report
  EXPECT_EQ(pc.row_text(22).substr(0, 27), "Run-time error in list_menu");
  EXPECT_EQ(pc.row_text(23).substr(0, 19), "Error 1202: outside");
  // The report uses the plain attribute 7, not the 0x70 of the windows that were open.
  EXPECT_EQ(pc.attr_of(22, 0), 7);
  EXPECT_EQ(screen.cursor_at(), (position{24, 0}));
  // Neither window is left to close after the report.
  EXPECT_EQ(test_support::run_error_number([&] { screen.close_window(); }), 1209);
}

}  // namespace
}  // namespace leap
