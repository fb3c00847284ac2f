// Coalescing of inline text: fewer writes, the same screen at the end.
#include "platform/posix/inline_output.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

namespace leap::posix {
namespace {

class InlineOutputTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(pipe(fds_), 0); }
  void TearDown() override {
    close(fds_[0]);
    close(fds_[1]);
  }
  std::string sent() {
    std::string bytes(65536, '\0');
    const ssize_t n = read(fds_[0], bytes.data(), bytes.size());
    bytes.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
    return bytes;
  }
  int fds_[2];
  inline_output::clock::time_point start = inline_output::clock::now();
};

TEST_F(InlineOutputTest, ProgressLinesCoveredByTheNextAreNotSent) {
  inline_output out(fds_[1]);
  out.write("Searching..A     \r", 80, start);  // the first goes at once
  EXPECT_EQ(sent(), "Searching..A     \r");
  out.write("Searching..BB    \r", 80, start);
  out.write("Searching..CCC   \r", 80, start);
  EXPECT_EQ(out.pending(), "Searching..CCC   \r");
  out.write("Searching..D\r", 80, start);  // shorter: the line before must stay under it
  EXPECT_EQ(out.pending(), "Searching..CCC   \rSearching..D\r");
  out.write("\ndone\n", 80, start + inline_output::kInterval);
  EXPECT_EQ(sent(), "Searching..CCC   \rSearching..D\r\ndone\n");
}

TEST_F(InlineOutputTest, LinesThatWrapOrMoveOnAreKept) {
  inline_output out(fds_[1]);
  out.write("x", 80, start);
  sent();
  out.write("0123456789\r", 10, start);  // as wide as the terminal: it wraps
  out.write("abcdefghij\r", 10, start);
  out.write("one\n", 80, start);
  out.write("two\n", 80, start);
  out.flush();
  EXPECT_EQ(sent(), "0123456789\rabcdefghij\rone\ntwo\n");
}

}  // namespace
}  // namespace leap::posix
