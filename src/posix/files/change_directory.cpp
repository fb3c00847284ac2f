#include "posix/files/change_directory.h"

#include <unistd.h>

#include <cerrno>

#include "posix/errors/system_error.h"

namespace leap::posix {

void change_directory(const std::string& path) {
  if (::chdir(path.c_str()) != 0) {
    throw_system_error(errno, steps::change_directory, "cannot change to the directory", path,
                       missing_means::path);
  }
}

}  // namespace leap::posix
