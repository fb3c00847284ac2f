// Readers for a walk's tests: the POSIX directory reader, but reading the
// entries of any directory whose path ends with `suffix` fails with
// `error`, the failures a real file system gives only now and then.
#pragma once

#include <unistd.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "posix/walk/directory_entries.h"
#include "posix/walk/posix_directory_reader.h"

namespace leap::test_support {

// Whether the directory open as `fd` has a path ending with `suffix`, as
// the system names it.
inline bool path_of_descriptor_ends_with(int fd, std::string_view suffix) {
  char path[4096];
  const std::string link = "/proc/thread-self/fd/" + std::to_string(fd);
  const ssize_t size = ::readlink(link.c_str(), path, sizeof path);
  return size > 0 && std::string_view(path, static_cast<std::size_t>(size)).ends_with(suffix);
}

class failing_reader final : public posix::posix_directory_reader {
 public:
  failing_reader(const std::string& root, std::string suffix, int error)
      : posix_directory_reader(root), suffix_(std::move(suffix)), error_(error) {}

 private:
  int read_entries(int fd, std::vector<char>& buffer, posix::entry_sink& sink) override {
    if (path_of_descriptor_ends_with(fd, suffix_)) return error_;
    return posix::read_directory_entries(fd, buffer, sink);
  }

  std::string suffix_;
  int error_;
};

}  // namespace leap::test_support
