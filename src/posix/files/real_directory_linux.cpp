// Linux: openat2 refuses every symbolic link of the path in one call; an
// O_PATH descriptor needs only the right to search the directory, as chdir
// does.
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

#include "posix/files/real_directory.h"

namespace leap::posix {

int open_real_directory(const std::string& path) {
  open_how how{};
  how.flags = O_PATH | O_DIRECTORY | O_CLOEXEC;
  how.resolve = RESOLVE_NO_SYMLINKS;
  const long fd = ::syscall(SYS_openat2, AT_FDCWD, path.c_str(), &how, sizeof how);
  if (fd >= 0) return static_cast<int>(fd);
  // Kernels before 5.6, or a sandbox that forbids the call.
  if (errno != ENOSYS && errno != EPERM) return -errno;
  return open_real_directory_by_components(path, O_PATH);
}

}  // namespace leap::posix
