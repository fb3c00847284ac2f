/*
 * Checks that an opened directory lies on the walk's mount, so that a plain openat, which crosses
 * mounts freely, can be used and its result rejected afterwards.
 */
#include "posix/walk/open_on_mount.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace leap::posix {

bool on_mount(int fd, const std::optional<mount_identity>& walked) {
  if (!walked) return true;
  const std::optional<mount_identity> here = mount_of(fd);
  if (!here) return true;
  // One unknown id (0 against 31, say) settles nothing, so the devices decide then.
  if (here->mount_id != 0 && walked->mount_id != 0) return here->mount_id == walked->mount_id;
  return here->device == walked->device;
}

int open_below_then_compare(int parent, const char* name,
                            const std::optional<mount_identity>& walked) {
  const int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) return -errno;
  if (on_mount(fd, walked)) return fd;
  ::close(fd);
  return -EXDEV;
}

}  // namespace leap::posix
