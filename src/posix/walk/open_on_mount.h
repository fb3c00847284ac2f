// Opening a directory of a walk, which stays on the mount of its root: never
// through a symbolic link, and never into another mount. The root of another
// mount (a file system mounted while the walk runs, a bind mount of the same
// file system included) fails with EXDEV, and the walk stores it without
// walking it, as it does the mount points it knew of when it started.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>

namespace leap::posix {

// The mount of an open directory as the system tells mounts apart: by mount
// id where it gives one (Linux's statx), else by device.
struct mount_identity {
  dev_t device = 0;
  std::uint64_t mount_id = 0;  // 0: not known
};

// The mount of the open directory `fd`; nothing when it cannot be examined.
std::optional<mount_identity> mount_of(int fd);

// Whether the open directory `fd` is on the mount `walked` (true when
// either is not known).
bool on_mount(int fd, const std::optional<mount_identity>& walked);

// Opens the directory `name` in the open directory `parent`, which is on
// the mount `walked`: the descriptor, or minus the errno (ELOOP for a
// symbolic link, EXDEV for the root of another mount). Linux refuses the
// crossing in the same call (openat2 with RESOLVE_NO_XDEV); where it cannot,
// open_below_then_compare does the work.
int open_below_on_mount(int parent, const char* name, const std::optional<mount_identity>& walked);

// Opens the directory at the relative `path` (several names) below the open
// directory `parent` in one call, with no symbolic link followed and no
// mount crossed anywhere on it: the descriptor, minus the errno, or
// cannot_open_path_below where the system has no such call (macOS, Linux
// before 5.6); the caller then opens one name at a time.
inline constexpr int cannot_open_path_below = -(1 << 30);
int open_path_below_on_mount(int parent, const char* path);

// The same with openat, and the mount of what was opened compared with
// `walked` after: for kernels without openat2 (before 5.6), a sandbox that
// forbids it, and macOS.
int open_below_then_compare(int parent, const char* name,
                            const std::optional<mount_identity>& walked);

}  // namespace leap::posix
