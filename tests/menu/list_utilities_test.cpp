/*
 * Checks the arithmetic and searching behind a menu: how wide its items are, how large the framed
 * box is, where it fits on the screen and which item a typed character picks. The fixture supplies
 * the simulated screen and the character set, built afresh for each test. Results that would not
 * fit an int must end in error 1031.
 */
#include "menu/list_utilities.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "error/run_error.h"
#include "support/errors/expect_run_error.h"
#include "support/pc/cp437_charset.h"
#include "support/pc/sim_display.h"
#include "text/text_arena.h"

namespace leap {
namespace {

using items = std::vector<std::string>;

class ListUtilitiesTest : public testing::Test {
 protected:
  pc::sim_display pc;
  // Refers to pc, so pc has to stay declared above it: members are initialized in declaration
  // order.
  window_layer screen{pc};
  pc::cp437_charset cp437;
};

TEST_F(ListUtilitiesTest, LongestItemAndCount) {
  EXPECT_EQ(longest_item(items{}, 0, screen), 0);
  // The second argument is a floor: an empty list gives it back, and below 9 wins over the longest
  // item's 4.
  EXPECT_EQ(longest_item(items{}, 5, screen), 5);
  EXPECT_EQ(longest_item(items{"AB", "ABCD", "WXYZ"}, 0, screen), 4);
  EXPECT_EQ(longest_item(items{"AB", "ABCD", "WXYZ"}, 9, screen), 9);
  EXPECT_EQ(count_items(items{}), 0);
  EXPECT_EQ(count_items(items{"A", "B", "C"}), 3);

  text_arena arena;  // what the menu passes: read in place, no copy
  arena.append("C:\\DOS");
  arena.append("C:\\UTIL\\NC");
  EXPECT_EQ(longest_item(arena, 0, screen), 10);
  EXPECT_EQ(count_items(arena), 2);
}

TEST_F(ListUtilitiesTest, SmallerLargerAndHighlight) {
  EXPECT_EQ(smaller_of(3, 4), 3);
  EXPECT_EQ(smaller_of(4, -3), -3);
  EXPECT_EQ(larger_of(3, 4), 4);
  EXPECT_EQ(larger_of(-1, -1), -1);
  // The two 3-bit colours trade places, bit 3 stays put and bit 7 is dropped: 0x1F becomes 0x79,
  // 0x8F becomes 0x78.
  for (auto [attr, highlight] : {std::pair{7, 112}, {112, 7}, {0x1F, 0x79}, {0x8F, 0x78}, {0, 0}}) {
    EXPECT_EQ(highlight_attr(attr), highlight) << attr;
  }
}

TEST_F(ListUtilitiesTest, FramedSizeAndFitOnScreen) {
  // With 0 as first argument nothing is added; with 7 each dimension grows by two.
  EXPECT_EQ(framed_size(0, 5, 20), (extent{5, 20}));
  EXPECT_EQ(framed_size(7, 5, 20), (extent{7, 22}));
  EXPECT_EQ(fit_on_screen(screen, 3, 3, 7, 22), (position{3, 3}));
  // Pulled back until the box ends at the screen's edge: 25 - 7 = 18 and 80 - 22 = 58.
  EXPECT_EQ(fit_on_screen(screen, 20, 70, 7, 22), (position{18, 58}));
  EXPECT_EQ(fit_on_screen(screen, 18, 58, 7, 22), (position{18, 58}));
  EXPECT_EQ(fit_on_screen(screen, 3, 3, 30, 100), (position{-5, -20}));  // not raised to 0
}

// A list that says it holds more items than a 32-bit count can hold; its
// items are never read.
struct oversized_list {
  std::size_t size() const { return std::size_t{INT_MAX} + 1; }
  const std::string_view* begin() const { return nullptr; }
  const std::string_view* end() const { return nullptr; }
};

TEST_F(ListUtilitiesTest, OverflowIsError1031InTheRoutineThatCounted) {
  // An absent error gives "", so the comparison fails instead of reading an empty optional.
  const auto place = [](const std::optional<run_error>& e) { return e ? e->place() : ""; };
  EXPECT_EQ(place(test_support::expect_run_error(1031, [] { count_items(oversized_list{}); },
                                                 {"2147483648"})),
            "count_items");
  EXPECT_EQ(place(test_support::expect_run_error(1031, [] { framed_size(7, INT_MAX, 1); })),
            "framed_size");
  // INT_MAX - 1 plus the frame's two is one too many.
  test_support::expect_run_error(1031, [] { framed_size(7, 1, INT_MAX - 1); });
  EXPECT_EQ(
      place(test_support::expect_run_error(1031, [&] { fit_on_screen(screen, 0, 0, INT_MIN, 1); })),
      "fit_on_screen");
}

TEST_F(ListUtilitiesTest, FindItemByChar) {
  const items dos = {"C:\\DOS", "C:\\UTIL", "C:\\UTIL\\NC"};
  struct Case {
    const char* name;
    std::string c;
    items list;
    std::optional<int> expected;
  };
  // The upper case is looked for anywhere in every item before the lower case is tried as a first
  // character, so "d" picks "D:\X" at 1 although "dir" comes earlier.
  const Case cases[] = {
      {"blank finds nothing", " ", {" ", "A B"}, std::nullopt},
      {"first item containing the upper case", "u", dos, 1},
      {"every item contains C", "c", dos, 0},
      {"none contains D, so the first beginning with d", "d", {"x", "dir"}, 1},
      {"an item's upper-case form is searched", "D", {"x", "dir"}, 1},
      {"items are compared as they stand", "d", {"dir", "D:\\X"}, 1},
      {"nothing at all", "q", dos, std::nullopt},
      {"cp437 0x84 upper is 0x8E", "\x84", {"A", "\x8E"}, 1},
      {"cp437 0x82 upper is E", "\x82", {"X", "ME"}, 1},
      {"none contains 0x8E; its lower case 0x84 begins one", "\x8E", {"x", "\x84z"}, 1},
      {"0x90 has no lower form", "\x90", {"x", "\x90"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(find_item_by_char(c.c, c.list, cp437), c.expected);
  }
}

}  // namespace
}  // namespace leap
