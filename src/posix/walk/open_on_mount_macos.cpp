// macOS: no call refuses a mount crossing while it opens, and no mount ids:
// the device of what was opened is compared after.
#include <sys/stat.h>

#include "posix/walk/open_on_mount.h"

namespace leap::posix {

std::optional<mount_identity> mount_of(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return std::nullopt;
  return mount_identity{.device = info.st_dev};
}

int open_path_below_on_mount(int, const char*) { return cannot_open_path_below; }

int open_below_on_mount(int parent, const char* name, const std::optional<mount_identity>& walked) {
  return open_below_then_compare(parent, name, walked);
}

}  // namespace leap::posix
