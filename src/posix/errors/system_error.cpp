/*
 * Turns an errno into a thrown run_error that carries an MS-DOS code above a common base and ends
 * with the system's own message. Failed writes are sorted first, since a full disk has a number of
 * its own.
 */
#include "posix/errors/system_error.h"

#include <cerrno>
#include <cstring>

namespace leap::posix {

int dos_code_for(int err, missing_means missing) {
  switch (err) {
    case ENOENT:
      return missing == missing_means::file ? 2 : 3;
    case ENOTDIR:
      // A part of the path is not a directory, so the code is 3 whatever `missing` says.
      return 3;
    case EMFILE:
    case ENFILE:
      return 4;
    case EACCES:
    case EPERM:
    case EISDIR:
      return 5;
    case EROFS:
      return 19;
    default:
      return 31;  // general failure; EIO among them
  }
}

void throw_system_error(int err, run_step step, const std::string& doing, const std::string& what,
                        missing_means missing) {
  throw run_error(error_number::dos_error_base + dos_code_for(err, missing),
                  doing + " " + what + ": " + std::strerror(err), step);
}

bool disk_full(int err) { return err == ENOSPC || err == EDQUOT; }

void throw_write_error(int err, run_step step, const std::string& what) {
  // Tested before the mapping, where ENOSPC would end in the default branch as 31.
  if (disk_full(err)) {
    throw run_error(error_number::disk_full,
                    "the disk is full while writing " + what + ": " + std::strerror(err), step);
  }
  throw_system_error(err, step, "cannot write", what);
}

}  // namespace leap::posix
