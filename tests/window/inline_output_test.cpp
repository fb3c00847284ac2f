// Coalescing of inline text: fewer writes, the same screen at the end.
#include "window/inline_output.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace leap {
namespace {

class InlineOutputTest : public testing::Test {
 protected:
  // What was sent since the last call.
  std::string sent() { return std::exchange(sent_, {}); }
  inline_output make(inline_style style) {
    return inline_output([this](std::string_view text) { sent_ += text; }, style);
  }
  // How many bytes were sent since the last sent().
  int queued() const { return static_cast<int>(sent_.size()); }
  std::string sent_;
  inline_output::clock::time_point start = inline_output::clock::now();
};

TEST_F(InlineOutputTest, OnATerminalEachProgressLineKeepsToItsRow) {
  inline_output out = make(inline_style::ansi);
  out.write("Searching..A     \r", 80, start);  // the first goes at once
  EXPECT_EQ(sent(), "Searching..A     \x1b[K\r");
  out.write("Searching..BB    \r", 80, start);
  out.write("Searching..CCC   \r", 80, start);
  out.write("Searching..D\r", 80, start);  // it clears what was longer before it
  EXPECT_EQ(out.pending(), "Searching..D\x1b[K\r");
  out.write("\ndone\n", 80, start + inline_output::kInterval);
  EXPECT_EQ(sent(), "Searching..D\x1b[K\r\x1b[K\ndone\n") << "the progress line goes first";
}

TEST_F(InlineOutputTest, AProgressLineIsDueOnlyWhenItWouldBeSent) {
  for (const inline_style style : {inline_style::ansi, inline_style::no_terminal}) {
    inline_output out = make(style);
    EXPECT_TRUE(out.progress_due(start)) << "nothing was sent yet";
    out.write("Searching..A\r", 80, start);
    EXPECT_FALSE(out.progress_due(start + inline_output::kInterval / 2))
        << "the next would replace it unseen";
    EXPECT_TRUE(out.progress_due(start + inline_output::kInterval));
  }
}

TEST_F(InlineOutputTest, OnATerminalAProgressLineIsCutToTheWidth) {
  inline_output out = make(inline_style::ansi);
  out.write("0123456789\r", 10, start);  // as wide as the terminal: it would wrap
  EXPECT_EQ(sent(), "012345678\x1b[K\r");
  out.write("ab\xe5\xad\x97\xe5\xad\x97\xe5\xad\x97\xe5\xad\x97xyz\r", 10,
            start + inline_output::kInterval);
  EXPECT_EQ(sent(), "ab\xe5\xad\x97\xe5\xad\x97\xe5\xad\x97\x1b[K\r")
      << "wide characters count twice";
}

TEST_F(InlineOutputTest, OnATerminalTextAfterAProgressLineClearsItAndSoDoesTheEnd) {
  inline_output out = make(inline_style::ansi);
  out.write("Searching../a/long/path\r", 80, start);
  out.write("LEAP - banner\n", 80, start);
  out.write("Searching..X\r", 80, start);
  EXPECT_TRUE(out.finish());
  EXPECT_EQ(sent(),
            "Searching../a/long/path\x1b[K\r\x1b[KLEAP - banner\nSearching..X\x1b[K\r\x1b[K");
  out.write("more\n", 80, start);
  EXPECT_FALSE(out.finish()) << "no progress line stands";
}

// A signal can end the run between any two writes: the watcher hears of a
// progress line before its bytes go, and of its clearing only after.
TEST_F(InlineOutputTest, TheWatcherKnowsOfEveryProgressLineThatShows) {
  inline_output out = make(inline_style::ansi);
  std::vector<std::pair<bool, int>> told;  // what, and how many bytes had gone by then
  out.watch_progress_line([&](bool stands) { told.emplace_back(stands, queued()); });
  out.write("Searching..A\r", 80, start);
  out.write("Searching..B\r", 80, start);  // pending: the same line still stands
  out.write("LEAP - banner\n", 80, start + inline_output::kInterval);
  const int after_banner = queued();
  out.write("Searching..C\r", 80, start + 2 * inline_output::kInterval);
  out.finish();
  const std::vector<std::pair<bool, int>> expected = {
      {true, 0}, {false, after_banner}, {true, after_banner}, {false, queued()}};
  EXPECT_EQ(told, expected);

  inline_output file = make(inline_style::no_terminal);
  bool heard = false;
  file.watch_progress_line([&](bool) { heard = true; });
  file.write("Searching..A\r", 0, start);
  file.finish();
  EXPECT_FALSE(heard) << "without a terminal no progress line stands";
}

TEST_F(InlineOutputTest, OnATerminalWithoutEscapeSequencesBlanksDoTheClearing) {
  inline_output out = make(inline_style::plain);
  out.write("Searching..LONGER\r", 10, start);
  out.write("Searching..S\r", 20, start + inline_output::kInterval);
  out.write("\n", 20, start + inline_output::kInterval);
  out.flush();
  const std::string bytes = sent();
  EXPECT_EQ(bytes,
            "Searching\r"
            "Searching..S\r"
            "            \r\n");
  EXPECT_EQ(bytes.find('\x1b'), std::string::npos);
}

TEST_F(InlineOutputTest, WithoutATerminalOnlyTheNewestProgressLineIsWrittenAsAWholeLine) {
  inline_output out = make(inline_style::no_terminal);
  out.write("x\n", 0, start);
  sent();
  out.write("Searching..BB    \r", 0, start);
  out.write("Searching..CCC   \r", 0, start + inline_output::kInterval);
  out.write("Searching..D\r", 0, start + 2 * inline_output::kInterval);
  out.write("one\n", 0, start);
  out.write("Searching../" + std::string(200, 'p') + "\r", 0, start);
  out.flush();
  EXPECT_EQ(sent(), "Searching..D\none\nSearching../" + std::string(80 - 12, 'p') + "\n");
}

}  // namespace
}  // namespace leap
