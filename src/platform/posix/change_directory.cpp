#include "platform/posix/change_directory.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/posix/dos_error.h"

namespace leap::posix {

// Provisional: chdir and the path on standard output, until the chooser lands.
void change_directory(const std::string& path) {
  if (::chdir(path.c_str()) != 0) throw_errno(errno, "cannot change to", path, missing_means::path);
  std::printf("%s\n", path.c_str());
}

}  // namespace leap::posix
