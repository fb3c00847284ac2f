/*
 * Opens the path one component at a time, each relative to the descriptor before it, so a link at
 * any position fails its own open.
 */
#include "posix/files/real_directory.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace leap::posix {

int open_real_directory_by_components(const std::string& path, int flags) {
  flags |= O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
  int at = ::open(path.starts_with('/') ? "/" : ".", flags);
  if (at < 0) return -errno;
  std::size_t start = 0;
  while (start < path.size()) {
    const std::size_t slash = path.find('/', start);
    const std::size_t end = slash == std::string::npos ? path.size() : slash;
    const std::string name = path.substr(start, end - start);
    start = end + 1;
    // Leading, doubled and trailing slashes give empty names.
    if (name.empty() || name == ".") continue;
    const int below = ::openat(at, name.c_str(), flags);
    // Kept before close, which may overwrite errno.
    const int err = errno;
    ::close(at);
    if (below < 0) return -err;
    at = below;
  }
  return at;
}

}  // namespace leap::posix
