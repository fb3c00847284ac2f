#include "posix/files/change_directory.h"

#include <unistd.h>

#include <cerrno>

#include "posix/errors/system_error.h"
#include "posix/files/real_directory.h"

namespace leap::posix {

void change_directory(const std::string& path) {
  const int fd = open_real_directory(path);
  if (fd == -ELOOP) {
    // A listed path is a real path: the directory it named is gone, and a
    // link stands in its place or above it.
    throw run_error(error_number::path_not_found,
                    "cannot change to the directory " + path +
                        ": a symbolic link stands in its place or on its path",
                    steps::change_directory);
  }
  const int err = fd < 0 ? -fd : ::fchdir(fd) != 0 ? errno : 0;
  if (fd >= 0) ::close(fd);
  if (err != 0) {
    throw_system_error(err, steps::change_directory, "cannot change to the directory", path,
                       missing_means::path);
  }
}

}  // namespace leap::posix
