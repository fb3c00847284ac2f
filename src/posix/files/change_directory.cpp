#include "posix/files/change_directory.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "posix/errors/dos_error.h"
#include "posix/entry/shell_init.h"

namespace leap::posix {

void change_directory(const std::string& path) {
  if (::chdir(path.c_str()) != 0) {
    throw_errno(errno, "cannot change to the directory", path, missing_means::path);
  }
  std::fwrite(path.data(), 1, path.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
  if (::isatty(STDOUT_FILENO)) {
    const char* shell = std::getenv("SHELL");
    std::fputs(install_hint(shell ? shell : "").c_str(), stderr);
  }
}

}  // namespace leap::posix
