// The window layer's cells when characters take 0, 1 or 2 cells, as on a
// UTF-8 terminal: a grid screen that splits text as the terminal does.
#include <gtest/gtest.h>

#include <string>

#include "menu/list_utilities.h"
#include "support/pc/sim_display.h"
#include "text/utf8_charset.h"
#include "window/utf8_glyphs.h"
#include "window/window_layer.h"

namespace leap {
namespace {

class utf8_grid : public pc::sim_display {
 public:
  glyph next_glyph(std::string_view text) const override { return utf8_next_glyph(text); }
  frame_glyphs frame() const override { return {"┌", "┐", "└", "┘", "─", "│"}; }
};

constexpr const char* kNichi = "\xE6\x97\xA5";  // 日, two cells wide
constexpr const char* kAcute = "\xCC\x81";      // combining acute accent

class WindowLayerUtf8Test : public testing::Test {
 protected:
  utf8_grid grid;
  window_layer screen{grid};
};

TEST_F(WindowLayerUtf8Test, FieldsCountCellsNotBytes) {
  screen.open_window(1, 7, 0, "", 0, 0, 3, 10);
  screen.write_field(0, 0, 5, std::string("a") + kNichi + "b" + kNichi + "cd");
  // a, 日 (2 cells), b, then 日 does not fit the last cell: a blank instead.
  EXPECT_EQ(grid.text_at(0, 0, 5), std::string("a") + kNichi + "b ");
  EXPECT_EQ(grid.screen().at(0, 1).width, 2);
  EXPECT_EQ(grid.screen().at(0, 2).width, 0);
  screen.write_field(1, 0, 4, std::string("e") + kAcute + "x");
  EXPECT_EQ(grid.text_at(1, 0, 4), std::string("e") + kAcute + "x  ");
  EXPECT_EQ(screen.text_width(std::string("/") + kNichi + "e" + kAcute), 4);
}

TEST_F(WindowLayerUtf8Test, OverwritingHalfAWideCharacterBlanksTheOtherHalf) {
  screen.open_window(1, 7, 0, "", 0, 0, 3, 10);
  screen.write_field(0, 0, 4, std::string(kNichi) + kNichi);
  screen.write_field(0, 1, 2, "xy");  // over the second half of one and the first of the other
  EXPECT_EQ(grid.text_at(0, 0, 4), " xy ");
  for (int col = 0; col < 4; ++col) EXPECT_EQ(grid.screen().at(0, col).width, 1) << col;
}

TEST_F(WindowLayerUtf8Test, WideCharacterAtTheLastColumnWrapsWhole) {
  screen.open_window(1, 7, 0, "", 0, 0, 3, 5);
  screen.write_text(std::string("abcd") + kNichi);
  EXPECT_EQ(grid.text_at(0, 0, 5), "abcd ");
  EXPECT_EQ(grid.text_at(1, 0, 5), std::string(kNichi) + "   ");
  EXPECT_EQ(screen.cursor_at(), (position{1, 2}));
}

TEST_F(WindowLayerUtf8Test, SidewaysScrollLeavesNoHalfCharacter) {
  screen.open_window(1, 7, 0, "", 0, 0, 1, 6);
  screen.write_field(0, 0, 6, std::string("a") + kNichi + "bcd");
  screen.scroll_window(0, 2);  // cuts 日 in two at the left edge
  EXPECT_EQ(grid.text_at(0, 0, 6), " bcd  ");
  EXPECT_NE(grid.screen().at(0, 0).width, 0);
}

TEST_F(WindowLayerUtf8Test, TitleIsCutAndCentredByWidth) {
  screen.open_window(1, 7, 7, std::string(kNichi) + kNichi + kNichi, 0, 0, 3, 6);
  // Room for 4 cells: two of the three wide characters, no lines beside them.
  EXPECT_EQ(grid.text_at(0, 0, 6), std::string("┌") + kNichi + kNichi + "┐");
}

TEST_F(WindowLayerUtf8Test, LongestItemAndPickByLetterOnUtf8Paths) {
  const std::vector<std::string> items = {
      "/srv/data", std::string("/home/") + kNichi + "/caf\xC3\xA9", "/home/u/Caf\xC3\xA9s"};
  EXPECT_EQ(longest_item(items, 0, screen), 13);  // 日 takes two cells, é one
  // Many bytes in few cells, then fewer bytes in more cells.
  EXPECT_EQ(longest_item(std::vector<std::string>{"/\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", "/abcdefg"},
                         0, screen),
            8);
  utf8_charset utf8;
  // é typed: its upper-case form É is in the upper-case form of the second item.
  EXPECT_EQ(find_item_by_char("\xC3\xA9", items, utf8), 1);
  EXPECT_EQ(find_item_by_char("d", items, utf8), 0);
  // Paths keep their case, so an item's upper-case form is searched.
  EXPECT_EQ(find_item_by_char("d", std::vector<std::string>{"dir", "D:\\X"}, utf8), 0);
}

}  // namespace
}  // namespace leap
