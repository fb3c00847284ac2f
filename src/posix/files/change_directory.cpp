#include "posix/files/change_directory.h"

#include <unistd.h>

#include <cerrno>

#include "posix/errors/dos_error.h"

namespace leap::posix {

void change_directory(const std::string& path) {
  if (::chdir(path.c_str()) != 0) {
    throw_errno(errno, steps::change_directory, "cannot change to the directory", path,
                missing_means::path);
  }
}

}  // namespace leap::posix
