#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "posix/files/unnamed_file.h"

namespace leap::posix {

int open_unnamed_file(const std::string& dir, mode_t mode) {
  return ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
}

bool unnamed_files_unsupported(int err) {
  // EISDIR: a kernel older than O_TMPFILE sees only its O_DIRECTORY bit.
  return err == EOPNOTSUPP || err == EISDIR || err == EINVAL || err == ENOSYS;
}

bool link_unnamed_file(int fd, const std::string& path) {
  // Through /proc, which any user may do; without /proc, AT_EMPTY_PATH,
  // which needs a privilege on older kernels.
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
  if (errno == EEXIST) return false;
  return ::linkat(fd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH) == 0;
}

}  // namespace leap::posix
