// An open file descriptor, closed with the object.
#pragma once

#include <unistd.h>

#include <utility>

namespace leap::posix {

class descriptor {
 public:
  descriptor() = default;
  explicit descriptor(int fd) : fd_(fd) {}
  ~descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  // The source is left with -1, so only one of the two destructors closes the descriptor.
  descriptor(descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  // Nothing is closed here: the old descriptor passes to `other` and is closed when that is
  // destroyed.
  descriptor& operator=(descriptor&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }
  descriptor(const descriptor&) = delete;
  descriptor& operator=(const descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_ = -1;
};

}  // namespace leap::posix
