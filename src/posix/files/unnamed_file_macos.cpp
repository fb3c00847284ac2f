/*
 * Offers no unnamed files: opening and linking both fail with EOPNOTSUPP, so the caller uses a
 * named file.
 */
#include <cerrno>
#include <string>

#include "posix/files/unnamed_file.h"

namespace leap::posix {

int open_unnamed_file(const std::string&, mode_t) {
  errno = EOPNOTSUPP;
  return -1;
}

bool unnamed_files_unsupported(int) { return true; }

bool link_unnamed_file(int, const std::string&) {
  errno = EOPNOTSUPP;
  return false;
}

}  // namespace leap::posix
