// The one write loop of the POSIX backend on a pipe that takes nothing for a
// while, one that nobody reads, and one that is slow: the ordinary form waits
// as long as it takes, the bounded one gives up after its waits.
#include "posix/io/write_fully.h"

#include <errno.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

namespace leap::posix {
namespace {

// A pipe whose write end does not block.
struct pipe_ends {
  pipe_ends() {
    if (::pipe(fds) != 0) ADD_FAILURE() << "no pipe";
    ::fcntl(fds[1], F_SETFL, ::fcntl(fds[1], F_GETFL) | O_NONBLOCK);
  }
  ~pipe_ends() {
    for (int fd : fds) {
      if (fd >= 0) ::close(fd);
    }
  }
  void close_reader() {
    ::close(fds[0]);
    fds[0] = -1;
  }
  // Fills the pipe until it takes not one byte more; how many it took.
  std::size_t fill() {
    std::size_t total = 0;
    for (const std::size_t block : {std::size_t{4096}, std::size_t{1}}) {
      const std::string bytes(block, 'x');
      for (ssize_t n; (n = ::write(fds[1], bytes.data(), bytes.size())) > 0;) {
        total += static_cast<std::size_t>(n);
      }
    }
    return total;
  }
  int fds[2] = {-1, -1};
};

TEST(WriteFully, BoundedGivesUpOnAFullPipeAfterItsWaits) {
  pipe_ends p;
  p.fill();
  wait_budget budget{3, 20};
  EXPECT_EQ(write_fully_bounded(p.fds[1], "more", budget), EAGAIN);
  EXPECT_EQ(budget.waits_left, 0);
  // A budget spent is spent for the next write too: it tries once, no more.
  EXPECT_EQ(write_fully_bounded(p.fds[1], "more", budget), EAGAIN);
}

TEST(WriteFully, WaitsForAFullPipeAsLongAsItTakesAndWritesEveryByte) {
  pipe_ends p;
  const std::size_t filled = p.fill();
  const std::string text(3 * filled, 'y');  // more than the pipe holds
  std::size_t read_back = 0;
  std::thread reader([&] {
    // Longer than a bounded wait would last before the first byte is read.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    char buffer[65536];
    while (read_back < filled + text.size()) {
      const ssize_t n = ::read(p.fds[0], buffer, sizeof buffer);
      if (n <= 0) break;
      read_back += static_cast<std::size_t>(n);
    }
  });
  EXPECT_EQ(write_fully(p.fds[1], text), 0);
  reader.join();
  EXPECT_EQ(read_back, filled + text.size());
}

TEST(WriteFully, AFailureEndsTheWriteWithItsErrno) {
  struct sigaction ignore {};
  struct sigaction previous {};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGPIPE, &ignore, &previous);
  pipe_ends p;
  p.close_reader();
  EXPECT_EQ(write_fully(p.fds[1], "nobody reads this"), EPIPE);
  wait_budget budget{5, 50};
  EXPECT_EQ(write_fully_bounded(p.fds[1], "nor this", budget), EPIPE);
  EXPECT_EQ(budget.waits_left, 5);  // no wait for a pipe that cannot take bytes
  ::sigaction(SIGPIPE, &previous, nullptr);
  EXPECT_EQ(write_fully(-1, "x"), EBADF);
  EXPECT_EQ(write_fully(-1, ""), 0);  // nothing to write is no write at all
}

}  // namespace
}  // namespace leap::posix
