// macOS: no tmpfs and no bind mounts, so the tests that need a file system
// of their own skip.
#include "support/posix/temp_dir.h"

namespace leap::test_support {

const std::string& private_mount_namespace() {
  static const std::string why_not = "there are no mount namespaces on macOS";
  return why_not;
}

tmpfs_mount::tmpfs_mount(const std::string& point, const std::string&, bool) : point_(point) {
  why_not_ = "there is no tmpfs to mount on macOS";
}

bool tmpfs_mount::remount(bool) { return false; }

tmpfs_mount::~tmpfs_mount() = default;

bind_mount::bind_mount(const std::string&, const std::string& point) : point_(point) {
  why_not_ = "there are no bind mounts on macOS";
}

bind_mount::~bind_mount() = default;

}  // namespace leap::test_support
