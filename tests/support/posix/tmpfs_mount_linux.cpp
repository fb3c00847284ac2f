// Linux: a tmpfs mounted for a test, as root.
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "support/posix/temp_dir.h"

namespace leap::test_support {

tmpfs_mount::tmpfs_mount(const std::string& point, const std::string& size, bool read_only)
    : point_(point) {
  if (::geteuid() != 0) {
    why_not_ = "mounting a tmpfs needs root";
    return;
  }
  const std::string options = "size=" + size + ",mode=0755";
  const unsigned long flags = read_only ? MS_RDONLY : 0;
  if (::mount("tmpfs", point.c_str(), "tmpfs", flags, options.c_str()) != 0) {
    why_not_ = std::string("mount of a tmpfs failed: ") + std::strerror(errno);
    return;
  }
  mounted_ = true;
}

bool tmpfs_mount::remount(bool read_only) {
  const unsigned long flags = MS_REMOUNT | (read_only ? MS_RDONLY : 0);
  return ::mount("tmpfs", point_.c_str(), "tmpfs", flags, nullptr) == 0;
}

tmpfs_mount::~tmpfs_mount() {
  if (mounted_) ::umount2(point_.c_str(), MNT_DETACH);
}

}  // namespace leap::test_support
