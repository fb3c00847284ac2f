// Linux: tmpfs and bind mounts for a test in a mount namespace of the test
// process's own; for an ordinary user, in a user namespace of its own too.
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "support/posix/temp_dir.h"
#include "support/posix/user_namespace_linux.h"

namespace leap::test_support {

namespace {

std::string failed(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

}  // namespace

const std::string& private_mount_namespace() {
  static const std::string why_not = []() -> std::string {
    if (::geteuid() != 0) return enter_user_namespace();
    if (::unshare(CLONE_NEWNS) != 0) return failed("no mount namespace of its own");
    // A new namespace keeps the propagation of the old: with "/" shared (as
    // systemd makes it), a mount here would still appear on the host.
    if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
      return failed("the mounts of the test's namespace cannot be made private");
    }
    return "";
  }();
  return why_not;
}

namespace {

// Root's is entered as the test process starts, on its one thread, so that
// every thread and child it starts (the real program, a shell) sees its
// mounts. An ordinary user's only when a test first mounts: in it, folders
// outside the temporary one are nobody's.
[[maybe_unused]] const bool entered_at_start =
    ::geteuid() == 0 && (private_mount_namespace(), true);

}  // namespace

tmpfs_mount::tmpfs_mount(const std::string& point, const std::string& size, bool read_only)
    : point_(point) {
  why_not_ = private_mount_namespace();
  if (!why_not_.empty()) return;
  const std::string options = "size=" + size + ",mode=0755";
  const unsigned long flags = read_only ? MS_RDONLY : 0;
  if (::mount("tmpfs", point.c_str(), "tmpfs", flags, options.c_str()) != 0) {
    why_not_ = failed("mount of a tmpfs failed");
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

bind_mount::bind_mount(const std::string& from, const std::string& point) : point_(point) {
  why_not_ = private_mount_namespace();
  if (!why_not_.empty()) return;
  if (::mount(from.c_str(), point.c_str(), nullptr, MS_BIND, nullptr) != 0) {
    why_not_ = failed("bind mount failed");
    return;
  }
  mounted_ = true;
}

bind_mount::~bind_mount() {
  if (mounted_) ::umount2(point_.c_str(), MNT_DETACH);
}

}  // namespace leap::test_support
