// Linux: the entries come straight from getdents64 into a large buffer, which
// costs one system call per few hundred entries instead of readdir's extra
// calls.
#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <linux/openat2.h>
#include <sys/statfs.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>

#include "posix/walk/directory_entries.h"

namespace leap::posix {

namespace {

constexpr std::size_t buffer_size = std::size_t{64} * 1024;

entry_kind kind_of(unsigned char d_type) {
  switch (d_type) {
    case DT_DIR:
      return entry_kind::directory;
    case DT_UNKNOWN:
      return entry_kind::unknown;
    default:
      return entry_kind::other;
  }
}

// The magic number of the file system that holds `fd`, or 0 where fstatfs
// cannot tell.
unsigned long file_system_type(int fd) {
  struct statfs fs {};
  if (fstatfs(fd, &fs) != 0) return 0;
  return static_cast<unsigned long>(fs.f_type);
}

}  // namespace

int read_directory_entries(int fd, std::vector<char>& buffer, entry_sink& sink) {
  if (buffer.size() < buffer_size) buffer.resize(buffer_size);
  for (;;) {
    const ssize_t got = getdents64(fd, buffer.data(), buffer.size());
    if (got == 0) return 0;
    if (got < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    for (ssize_t at = 0; at < got;) {
      const auto* entry = reinterpret_cast<const dirent64*>(buffer.data() + at);
      sink.entry(entry->d_name, kind_of(entry->d_type));
      at += entry->d_reclen;
    }
  }
}

bool links_count_subdirectories(int fd) {
  // ext2, ext3 and ext4 share one magic number; ext4 sets the count of a
  // directory of more than 65,000 subdirectories to 1, which is read like
  // any count but 2.
  switch (file_system_type(fd)) {
    case TMPFS_MAGIC:
    case EXT4_SUPER_MAGIC:
    case XFS_SUPER_MAGIC:
      return true;
    default:
      return false;
  }
}

bool lists_kernel_objects(int fd) {
  switch (file_system_type(fd)) {
    case PROC_SUPER_MAGIC:
    case SYSFS_MAGIC:
    case CGROUP_SUPER_MAGIC:
    case CGROUP2_SUPER_MAGIC:
      return true;
    default:
      return false;
  }
}

const int descriptors_per_read = 0;

int open_directory_by_path(const char* path) {
  open_how how{};
  how.flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY;
  how.resolve = RESOLVE_NO_SYMLINKS;
  const long fd = syscall(SYS_openat2, AT_FDCWD, path, &how, sizeof how);
  if (fd >= 0) return static_cast<int>(fd);
  if (errno != ENOSYS && errno != EPERM) return -errno;
  // Kernels before 5.6, or a sandbox that forbids the call: only the last
  // step is checked, which is what a plain open can do.
  const int plain = open(path, static_cast<int>(how.flags));
  return plain >= 0 ? plain : -errno;
}

}  // namespace leap::posix
