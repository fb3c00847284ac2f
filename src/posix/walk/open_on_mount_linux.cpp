// Linux: openat2 refuses a symbolic link and a mount crossing in the call
// that opens the directory; statx gives the mount id that tells a bind mount
// from the file system it shows.
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "posix/walk/open_on_mount.h"

namespace leap::posix {

namespace {

// Set once a call said the kernel has no openat2.
std::atomic<bool> no_openat2{false};

}  // namespace

std::optional<mount_identity> mount_of(int fd) {
  struct statx info {};
  if (::statx(fd, "", AT_EMPTY_PATH, STATX_MNT_ID, &info) == 0) {
    return mount_identity{.device = makedev(info.stx_dev_major, info.stx_dev_minor),
                          .mount_id = (info.stx_mask & STATX_MNT_ID) != 0 ? info.stx_mnt_id : 0};
  }
  struct stat plain {};
  if (::fstat(fd, &plain) != 0) return std::nullopt;
  return mount_identity{.device = plain.st_dev};
}

int open_path_below_on_mount(int parent, const char* path) {
  if (no_openat2.load(std::memory_order_relaxed)) return cannot_open_path_below;
  open_how how{};
  how.flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY;
  how.resolve = RESOLVE_NO_SYMLINKS | RESOLVE_NO_XDEV;
  const long fd = ::syscall(SYS_openat2, parent, path, &how, sizeof how);
  if (fd >= 0) return static_cast<int>(fd);
  if (errno == ENOSYS) no_openat2.store(true, std::memory_order_relaxed);
  if (errno == ENOSYS || errno == EPERM) return cannot_open_path_below;
  return -errno;
}

int open_below_on_mount(int parent, const char* name, const std::optional<mount_identity>& walked) {
  if (!no_openat2.load(std::memory_order_relaxed)) {
    open_how how{};
    how.flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY;
    how.resolve = RESOLVE_NO_SYMLINKS | RESOLVE_NO_XDEV;
    const long fd = ::syscall(SYS_openat2, parent, name, &how, sizeof how);
    if (fd >= 0) return static_cast<int>(fd);
    if (errno == ENOSYS) {
      no_openat2.store(true, std::memory_order_relaxed);
    } else if (errno != EPERM) {  // EPERM: a sandbox may forbid the call itself
      return -errno;
    }
  }
  return open_below_then_compare(parent, name, walked);
}

}  // namespace leap::posix
