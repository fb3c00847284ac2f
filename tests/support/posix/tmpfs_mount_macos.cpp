// macOS: no tmpfs, so the tests that need a file system of their own skip.
#include "support/posix/temp_dir.h"

namespace leap::test_support {

tmpfs_mount::tmpfs_mount(const std::string& point, const std::string&, bool) : point_(point) {
  why_not_ = "there is no tmpfs to mount on macOS";
}

bool tmpfs_mount::remount(bool) { return false; }

tmpfs_mount::~tmpfs_mount() = default;

}  // namespace leap::test_support
