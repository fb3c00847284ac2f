#include "menu/list_menu.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "error/run_error.h"
#include "menu/menu_keys.h"
#include "support/errors/expect_run_error.h"
#include "support/pc/cp437_charset.h"
#include "support/pc/watched_display.h"
#include "text/text_arena.h"
#include "window/scan_codes.h"

namespace leap {
namespace {

// Scan codes of the keys without a character code.
constexpr int kUp = scan_code::up, kDown = scan_code::down, kPgUp = scan_code::page_up,
              kPgDn = scan_code::page_down, kHome = scan_code::home, kEnd = scan_code::end;
constexpr int kLeft = scan_code::left, kRight = scan_code::right, kDel = scan_code::del,
              kF1 = scan_code::f1, kF9 = scan_code::f1 + 8, kF10 = scan_code::f10,
              kShiftF10 = scan_code::shift_f1 + 9;
constexpr int kEnter = 13, kEsc = 27, kTab = 9;

constexpr std::string_view kTitle = "Select directory or press ESC to cancel";

// "ITEM 01" to "ITEM nn".
void add_numbered_items(text_arena& items, int count) {
  char name[16];
  for (int i = 1; i <= count; ++i) {
    std::snprintf(name, sizeof name, "ITEM %02d", i);
    items.append(name);
  }
}

class ListMenu : public testing::Test {
 protected:
  explicit ListMenu(extent size = {25, 80}) : display_(size), screen_(display_) {}

  // The menu as the chooser calls it, at row 3, column 3 with up to 18 rows.
  std::optional<int> run(int attr = 0x07, int start = 1, int frame_attr = -1) {
    return list_menu(screen_, chars_,
                     {.row = 3,
                      .col = 3,
                      .max_lines = 18,
                      .window_attr = attr,
                      .frame_attr = frame_attr < 0 ? attr : frame_attr,
                      .items = items_,
                      .title = kTitle,
                      .start = start});
  }

  // The highlighted row of the framed window at (3, 3), counted from 0 inside
  // it, and the item shown there, at the wait for key number n.
  std::pair<int, std::string> highlight_at(std::size_t n) const {
    const auto& w = display_.waits().at(n);
    std::string item = w.row_text.substr(0, w.row_text.find('\xB3'));
    item.erase(item.find_last_not_of(' ') + 1);
    return {w.cursor.row - 4, item};
  }
  // The item on the window's first row at the wait for key number n.
  std::string top_item_at(std::size_t n) const {
    return display_.waits().at(n).rows.at(4).substr(4, 7);
  }

  void press(std::initializer_list<int> scans) {
    for (int scan : scans) display_.press_scan(scan);
  }

  pc::cp437_charset chars_;
  pc::watched_display display_;
  window_layer screen_;
  text_arena items_;
};

TEST_F(ListMenu, OpensFramedWithTitleInTheColoursGivenAndRestoresTheScreen) {
  display_.put(10, 0, "C:\\>what was there before", 0x1E);
  const auto before = display_.rows();
  for (const char* path : {"C:\\DOS", "C:\\DOS\\UTIL", "C:\\OLDDOS"}) items_.append(path);
  display_.type(kEnter);

  EXPECT_EQ(run(0x1F), 1);

  ASSERT_EQ(display_.waits().size(), 1u);
  const auto& shown = display_.waits()[0].rows;
  // 3 item rows and the title's 39 + 4 columns inside the frame.
  EXPECT_EQ(shown[3].substr(3, 4), "\xDA\xC4\xC4S");
  EXPECT_NE(shown[3].find(std::string(kTitle)), std::string::npos);
  EXPECT_EQ(shown[3].substr(47, 1), "\xBF");
  EXPECT_EQ(shown[4].substr(3, 12),
            "\xB3"
            "C:\\DOS     ");
  EXPECT_EQ(shown[6].substr(3, 12),
            "\xB3"
            "C:\\OLDDOS  ");
  EXPECT_EQ(shown[7].substr(3, 1), "\xC0");
  EXPECT_EQ(shown[7].substr(47, 1), "\xD9");
  EXPECT_EQ(shown[8], "");
  // The first item is highlighted across the whole inside, the rest is not.
  EXPECT_EQ(display_.waits()[0].cursor, (position{4, 4}));
  const auto& attrs = display_.waits()[0].row_attrs;
  std::vector<int> bar(43, 0x79);
  bar.push_back(0x1F);  // the frame
  EXPECT_EQ(std::vector<int>(attrs.begin(), attrs.begin() + 44), bar);
  EXPECT_EQ(display_.rows(), before);
  EXPECT_EQ(display_.attr_of(10, 0), 0x1E);
}

TEST_F(ListMenu, PagesFiftyItemsInEighteenRows) {
  add_numbered_items(items_, 50);
  press({kPgDn, kPgDn, kPgDn, kPgUp, kPgUp, kPgUp});
  display_.type(kEsc);

  EXPECT_EQ(run(), 0);

  struct wait {
    int row;
    const char* item;
    const char* top;
  };
  const wait expected[] = {
      {0, "ITEM 01", "ITEM 01"},   // opened
      {17, "ITEM 18", "ITEM 01"},  // Page Down: within the page, no scrolling
      {17, "ITEM 35", "ITEM 18"},  // Page Down
      {17, "ITEM 50", "ITEM 33"},  // Page Down: stops at the last item
      {0, "ITEM 33", "ITEM 33"},   // Page Up: within the page
      {0, "ITEM 16", "ITEM 16"},   // Page Up
      {0, "ITEM 01", "ITEM 01"},   // Page Up: stops at the first item
  };
  ASSERT_EQ(display_.waits().size(), std::size(expected));
  for (std::size_t n = 0; n < std::size(expected); ++n) {
    SCOPED_TRACE("wait " + std::to_string(n));
    EXPECT_EQ(highlight_at(n), std::make_pair(expected[n].row, std::string(expected[n].item)));
    EXPECT_EQ(top_item_at(n), expected[n].top);
  }
}

TEST_F(ListMenu, ArrowsHomeAndEndStopAtTheEndsWithoutWrapping) {
  add_numbered_items(items_, 20);
  press({kUp, kEnd, kDown, kHome});
  for (int i = 0; i < 17; ++i) press({kDown});
  press({kDown});
  display_.type(kEnter);

  EXPECT_EQ(run(), 19);

  const auto& waits = display_.waits();
  ASSERT_EQ(waits.size(), 23u);
  EXPECT_EQ(highlight_at(1), std::make_pair(0, std::string("ITEM 01")));   // Up on the first
  EXPECT_EQ(highlight_at(2), std::make_pair(17, std::string("ITEM 20")));  // End
  EXPECT_EQ(top_item_at(2), "ITEM 03");
  EXPECT_EQ(highlight_at(3), std::make_pair(17, std::string("ITEM 20")));  // Down on the last
  EXPECT_EQ(highlight_at(4), std::make_pair(0, std::string("ITEM 01")));   // Home
  EXPECT_EQ(highlight_at(21), std::make_pair(17, std::string("ITEM 18")));
  EXPECT_EQ(top_item_at(21), "ITEM 01");
  // Down on the last row of a page that is not the last scrolls by one row.
  EXPECT_EQ(highlight_at(22), std::make_pair(17, std::string("ITEM 19")));
  EXPECT_EQ(top_item_at(22), "ITEM 02");
}

TEST_F(ListMenu, OneItemStaysHighlightedWhateverMoves) {
  items_.append("C:\\");
  press({kUp, kDown, kPgUp, kPgDn, kHome, kEnd});
  display_.press_scan(kF10);

  EXPECT_EQ(run(), 1);

  ASSERT_EQ(display_.waits().size(), 7u);
  for (std::size_t n = 0; n < 7; ++n) {
    EXPECT_EQ(highlight_at(n), std::make_pair(0, std::string("C:\\")));
  }
  EXPECT_EQ(display_.waits()[0].rows[5].substr(3, 1), "\xC0");  // one item row
}

TEST_F(ListMenu, StartOutsideTheListHighlightsTheNearestEnd) {
  struct start_case {
    int start;
    int row;
    const char* item;
  };
  const start_case cases[] = {
      {0, 0, "ITEM 01"},   {-7, 0, "ITEM 01"},    {3, 2, "ITEM 03"},
      {21, 17, "ITEM 20"}, {1000, 17, "ITEM 20"},
  };
  add_numbered_items(items_, 20);
  for (const auto& c : cases) {
    SCOPED_TRACE("start " + std::to_string(c.start));
    const std::size_t n = display_.waits().size();
    display_.type(kEnter);
    EXPECT_EQ(run(0x07, c.start), std::stoi(std::string(c.item).substr(5)));
    EXPECT_EQ(highlight_at(n), std::make_pair(c.row, std::string(c.item)));
  }
}

TEST_F(ListMenu, TypedCharacterPicksTheFirstItemHoldingItsCapital) {
  struct pick {
    const char* typed;
    int choice;
  };
  // Every item contains C, so c picks the first; u the first holding U;
  // x none, and as no item begins with x it is ignored like the blank.
  const pick cases[] = {{"u", 2}, {"c", 1}, {"N", 3}, {"x\x1b", 0}, {" \x1b", 0}, {"\\", 1}};
  for (const char* path : {"C:\\DOS", "C:\\UTIL", "C:\\UTIL\\NC"}) items_.append(path);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    display_.type_text(c.typed);
    EXPECT_EQ(run(), c.choice);
    EXPECT_FALSE(display_.keys_left());
  }
}

TEST_F(ListMenu, TypedCharacterPicksAnItemOnAnotherPage) {
  add_numbered_items(items_, 29);
  items_.append("ZIP");
  display_.type('z');  // below the page
  EXPECT_EQ(run(), 30);

  press({kEnd});
  display_.type('i');  // above the page: the first item holding I
  EXPECT_EQ(run(), 1);
  EXPECT_FALSE(display_.keys_left());
}

TEST_F(ListMenu, F10ChoosesLikeEnterAndOtherKeysAreIgnored) {
  add_numbered_items(items_, 5);
  press({kDown, kF1, kF9, kShiftF10, kLeft, kRight, kDel});
  display_.type(kTab);
  display_.type(8);  // Backspace
  press({kF10});

  EXPECT_EQ(run(), 2);

  for (std::size_t n = 1; n < display_.waits().size(); ++n) {
    EXPECT_EQ(highlight_at(n), std::make_pair(1, std::string("ITEM 02")));
  }
}

TEST_F(ListMenu, EscAfterMovingStillGivesZero) {
  add_numbered_items(items_, 5);
  press({kDown, kDown});
  display_.type(kEsc);
  EXPECT_EQ(run(), 0);
}

TEST_F(ListMenu, TitleWiderThanEveryItemSetsTheWidthOfTheBar) {
  items_.append("A");
  items_.append("B");
  display_.type(kEnter);
  ASSERT_EQ(run(0x07), 1);
  const auto& w = display_.waits()[0];
  EXPECT_EQ(w.rows[4].size(), 48u);  // frame, 43 columns inside, frame
  // The bar spans the whole inside: "A" and 42 blanks, all highlighted.
  std::vector<int> bar(43, 0x70);
  bar.push_back(0x07);  // the frame
  EXPECT_EQ(std::vector<int>(w.row_attrs.begin(), w.row_attrs.begin() + 44), bar);
}

TEST_F(ListMenu, FrameAttributeZeroDrawsNoBorderAndNoTitle) {
  items_.append("C:\\DOS");
  items_.append("C:\\UTIL");
  display_.type(kEnter);
  EXPECT_EQ(run(0x07, 1, 0), 1);
  const auto& w = display_.waits()[0];
  EXPECT_EQ(w.cursor, (position{3, 3}));  // the first item row is the window's top
  EXPECT_EQ(w.rows[2], "");
  EXPECT_EQ(w.rows[3], "   C:\\DOS");
  EXPECT_EQ(w.rows[4], "   C:\\UTIL");
  EXPECT_EQ(w.rows[5], "");
}

TEST_F(ListMenu, HighlightSwapsTheColoursAndDropsTheBlink) {
  const std::pair<int, int> cases[] = {{0x07, 0x70}, {0x1F, 0x79}, {0x8F, 0x78}, {0x70, 0x07}};
  items_.append("C:\\DOS");
  for (const auto& [attr, highlight] : cases) {
    SCOPED_TRACE(attr);
    display_.type(kEnter);
    ASSERT_EQ(run(attr), 1);
    EXPECT_EQ(display_.waits().back().attr, highlight);
  }
}

TEST_F(ListMenu, WideWindowsMoveLeftToEndAtTheScreensEdge) {
  struct width_case {
    int item_length;
    int window_col;
  };
  // 18 rows and a frame always fit below row 3 of 25.
  const width_case cases[] = {{75, 3}, {76, 2}, {78, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.item_length);
    text_arena items;
    items.append("C:\\" + std::string(static_cast<std::size_t>(c.item_length - 3), 'X'));
    display_.type(kEnter);
    ASSERT_EQ(list_menu(screen_, chars_,
                        {.row = 3,
                         .col = 3,
                         .max_lines = 18,
                         .window_attr = 7,
                         .frame_attr = 7,
                         .items = items,
                         .title = kTitle,
                         .start = 1}),
              1);
    const auto& w = display_.waits().back();
    EXPECT_EQ(w.cursor, (position{4, c.window_col + 1}));
    EXPECT_EQ(w.rows[3].substr(static_cast<std::size_t>(c.window_col), 1), "\xDA");
  }
}

// The PC's screen does not fit a window to itself: a window larger than
// the screen is refused, with nothing drawn.
TEST_F(ListMenu, AWindowLargerThanThePcScreenIsError1201) {
  struct too_large {
    const char* name;
    int item_length;
    int items;
    int max_lines;
  };
  static const too_large kCases[] = {
      {"an item of 79 characters", 79, 1, 18},
      {"an item of 90 characters", 90, 1, 18},
      {"30 rows on a screen of 25", 10, 30, 30},
  };
  const auto before = display_.rows();
  for (const too_large& c : kCases) {
    SCOPED_TRACE(c.name);
    text_arena items;
    for (int i = 0; i < c.items; ++i) {
      items.append("C:\\" + std::string(static_cast<std::size_t>(c.item_length - 3), 'X'));
    }
    try {
      list_menu(screen_, chars_,
                {.row = 3,
                 .col = 3,
                 .max_lines = c.max_lines,
                 .window_attr = 7,
                 .frame_attr = 7,
                 .items = items,
                 .title = kTitle,
                 .start = 1});
      ADD_FAILURE() << "no error";
    } catch (const run_error& e) {
      EXPECT_EQ(e.number(), 1201);
      EXPECT_NE(std::string(e.what()).find("does not fit the screen of 25 x 80"), std::string::npos)
          << e.what();
    }
    EXPECT_EQ(display_.rows(), before);
    EXPECT_EQ(display_.chars_read(), 0);
  }
}

TEST_F(ListMenu, EmptyListFailsWithNothingDrawnAndNoKeyRead) {
  const auto before = display_.rows();
  EXPECT_EQ(run(), std::nullopt);
  EXPECT_EQ(display_.rows(), before);
  EXPECT_EQ(display_.chars_read(), 0);
}

// A screen that fits windows to itself, as a terminal does, smaller than
// the PC's: the window shows no more rows than fit and is no wider than the
// screen, cutting the start of an item too wide.
class ListMenuOnASmallScreen : public ListMenu {
 protected:
  ListMenuOnASmallScreen() : ListMenu({12, 40}) { display_.fit_windows(true); }
  // The highlighted item at the wait for key n, wherever the window stands.
  std::string highlighted_at(std::size_t n) const {
    const auto& w = display_.waits().at(n);
    return w.row_text.substr(0, 7);
  }
};

TEST_F(ListMenuOnASmallScreen, ShowsTheRowsThatFitAndCutsTheStartOfWideItems) {
  add_numbered_items(items_, 30);
  const std::string wide = "C:\\A\\VERY\\LONG\\PATH\\THAT\\IS\\WIDER\\THAN\\THE\\SCREEN";
  items_.append(wide);
  press({kEnd});
  display_.type(kEnter);

  EXPECT_EQ(run(), 31);

  const auto& w = display_.waits()[1];
  // 10 item rows and 38 columns inside the frame, moved up to the top row.
  EXPECT_EQ(w.rows[0].substr(0, 1), "\xDA");
  EXPECT_EQ(w.rows[0].size(), 40u);
  EXPECT_EQ(w.rows[11].substr(0, 1), "\xC0");
  EXPECT_EQ(w.cursor, (position{10, 1}));
  // The screen's own cut mark, then as much of the item's end as fits.
  EXPECT_EQ(w.row_text,
            std::string(screen_.cut_mark()) + wide.substr(wide.size() - (38 - 1)) + "\xB3");
}

TEST_F(ListMenuOnASmallScreen, AResizedScreenLaysTheWindowOutAgainWithTheSameItemHighlighted) {
  add_numbered_items(items_, 30);
  press({kDown, kDown, kDown, kDown, kDown, kDown, kDown});  // ITEM 08 on row 7 of 10
  display_.resize_between_keys({6, 40});                     // waits 7: 4 rows
  display_.resize_between_keys({25, 80});                    // 8: back to 18 rows
  display_.resize_between_keys({2, 40});                     // 9: too small
  display_.type(kEnter);                                     // 10: nothing shown, ignored
  press({kUp});                                              // 11: ignored
  display_.resize_between_keys({12, 40});                    // 12
  display_.type(kEnter);                                     // 13

  EXPECT_EQ(run(), 8);

  const auto& waits = display_.waits();
  EXPECT_EQ(highlighted_at(7), "ITEM 08");
  // 6 rows: the window moved up to row 0, 4 item rows, ITEM 08 on the last.
  EXPECT_EQ(waits[8].rows.size(), 6u);
  EXPECT_EQ(waits[8].rows[0].substr(0, 1), "\xDA");
  EXPECT_EQ(waits[8].rows[5].substr(0, 1), "\xC0");
  EXPECT_EQ(waits[8].cursor, (position{4, 1}));
  EXPECT_EQ(highlighted_at(8), "ITEM 08");
  EXPECT_EQ(waits[8].rows[1].substr(1, 7), "ITEM 05");
  // Grown back: at row 3 again, 18 rows, the title's width, the same item
  // on the same row.
  EXPECT_EQ(waits[9].rows[3].substr(3, 1), "\xDA");
  EXPECT_EQ(waits[9].rows[22].substr(3, 1), "\xC0");
  EXPECT_EQ(waits[9].rows[3].size(), 3u + 45u);
  EXPECT_EQ(waits[9].cursor, (position{3 + 1 + 3, 4}));
  EXPECT_EQ(highlighted_at(9), "ITEM 08");
  // Too small for a framed window: nothing at all.
  for (std::size_t n : {10u, 11u, 12u}) {
    EXPECT_EQ(waits[n].rows, (std::vector<std::string>{"", ""})) << n;
  }
  EXPECT_EQ(highlighted_at(13), "ITEM 08");
}

TEST_F(ListMenuOnASmallScreen, EscWhileTheScreenIsTooSmallCancelsAndGivesTheScreenBack) {
  add_numbered_items(items_, 3);
  display_.resize_between_keys({2, 40});
  display_.type(kEsc);
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(display_.rows(), (std::vector<std::string>{"", ""}));
  // The screen is the program's own again: text goes on the screen, not in a window.
  screen_.write_text("after");
  EXPECT_EQ(display_.rows()[0], "after");
}

// The rules the terminal needs: no screen at all, or one smaller than a
// framed window of one row and one column.
TEST(ListMenuScreen, NoScreenOrOneTooSmallIsError1201) {
  const extent sizes[] = {{0, 0}, {2, 80}, {25, 2}};
  for (const extent size : sizes) {
    SCOPED_TRACE(std::to_string(size.rows) + " x " + std::to_string(size.cols));
    pc::cp437_charset chars;
    pc::watched_display display(size);
    display.fit_windows(true);
    window_layer screen(display);
    text_arena items;
    items.append("C:\\DOS");
    const menu_request request{.row = 3,
                               .col = 3,
                               .max_lines = 18,
                               .window_attr = 7,
                               .frame_attr = 7,
                               .items = items,
                               .title = kTitle,
                               .start = 1};
    const auto error =
        test_support::expect_run_error(1201, [&] { list_menu(screen, chars, request); },
                                       {size.rows == 0 ? "no terminal" : "too small"});
    EXPECT_EQ(error ? error->place() : "", "list_menu");
  }
}

TEST(MenuView, LaidOutAgainTheHighlightedItemStaysInView) {
  struct relaid {
    const char* name;
    menu_view before;
    int rows_after;
    menu_view after;
  };
  static const relaid kCases[] = {
      {"fewer rows, the row still there", {4, 2}, 4, {4, 2}},
      {"fewer rows, the row gone: the last", {0, 7}, 4, {4, 3}},
      {"more rows", {4, 3}, 18, {4, 3}},
      {"more rows at the end: the page moves down", {26, 3}, 18, {12, 17}},
      {"one row", {10, 5}, 1, {15, 0}},
  };
  for (const relaid& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(relaid_view({30, c.rows_after}, c.before), c.after);
  }
}

// The window is gone when the menu returns, so the last page drawn after a
// pick is seen here: the picked item is scrolled into view before the end.
TEST(MenuKeys, TypedCharacterEndsWithThePickedItemScrolledIntoView) {
  pc::cp437_charset chars;
  text_arena items;
  add_numbered_items(items, 29);
  items.append("ZIP");
  const menu_geometry g{30, 18};
  const auto below = handle_menu_key(key::character("z"), g, {0, 0}, items, chars);
  EXPECT_EQ(below.status, menu_status::selection);
  EXPECT_EQ(below.view, (menu_view{12, 17}));  // on the last row
  const auto above = handle_menu_key(key::character("i"), g, {12, 17}, items, chars);
  EXPECT_EQ(above.status, menu_status::selection);
  EXPECT_EQ(above.view, (menu_view{0, 0}));  // on the first row
  const auto within = handle_menu_key(key::character("5"), g, {0, 3}, items, chars);
  EXPECT_EQ(within.view, (menu_view{0, 4}));  // ITEM 05: the highlight moves, the page stays
  const auto none = handle_menu_key(key::character("q"), g, {0, 3}, items, chars);
  EXPECT_EQ(none.status, menu_status::cont);
  EXPECT_EQ(none.view, (menu_view{0, 3}));
}

}  // namespace
}  // namespace leap
