/*
 * Asks libproc for the parent's name; a result of zero or less gives an empty string.
 */
#include <libproc.h>
#include <sys/param.h>  // MAXCOMLEN
#include <unistd.h>

#include <string>

#include "posix/entry/parent_process.h"

namespace leap::posix {

std::string parent_process_name() {
  char name[2 * MAXCOMLEN + 1] = {};
  if (::proc_name(::getppid(), name, sizeof name) <= 0) return {};
  return name;
}

}  // namespace leap::posix
