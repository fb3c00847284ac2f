// Text at the console's cursor: progress lines coalesced and kept to one row.
#include "windows/console/inline_text.h"

#include <gtest/gtest.h>

#include <string>

namespace leap::windows {
namespace {

using std::chrono::milliseconds;

TEST(InlineText, SendsOnlyTheNewestProgressLineWithinTheInterval) {
  std::string sent;
  inline_text out([&](std::string_view text) { sent += text; });
  const auto start = inline_text::clock::now();
  out.write("Searching..A\r", 0, start);
  EXPECT_EQ(sent, "Searching..A\r");  // the first goes at once
  out.write("Searching..B\r", 0, start + milliseconds(5));
  out.write("Searching..C\r", 0, start + milliseconds(10));
  EXPECT_EQ(sent, "Searching..A\r");
  out.write("Searching..D\r", 0, start + milliseconds(40));
  EXPECT_EQ(sent, "Searching..A\rSearching..D\r");
}

TEST(InlineText, KeepsAProgressLineToOneRowAndBlanksItBeforeOtherText) {
  std::string sent;
  inline_text out([&](std::string_view text) { sent += text; });
  out.write("Searching..C:\\a\\long\\path\r", 16);
  EXPECT_EQ(sent, "Searching..C:\\a\r");  // 15 cells, the last column left free
  sent.clear();
  out.write("Searching..C:\r", 16);
  out.write("LEAP\n", 16);
  out.flush();
  EXPECT_EQ(sent, "Searching..C:  \r               \rLEAP\n");
  sent.clear();
  out.write("Searching..C:\r", 16);
  out.write("\nnext", 16);
  out.flush();
  EXPECT_EQ(sent, "Searching..C:  \r\nnext") << "a new line keeps the progress line";
}

}  // namespace
}  // namespace leap::windows
