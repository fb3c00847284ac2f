// macOS: the entries through readdir on a duplicate of the descriptor (closedir
// closes the descriptor it was given, and the caller keeps its own).
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "posix/walk/directory_entries.h"

namespace leap::posix {

int read_directory_entries(int fd, std::vector<char>&, entry_sink& sink) {
  const int own = dup(fd);
  if (own < 0) return errno;
  DIR* dir = fdopendir(own);
  if (dir == nullptr) {
    const int err = errno;
    close(own);
    return err;
  }
  int err = 0;
  for (;;) {
    errno = 0;
    const dirent* entry = readdir(dir);
    if (entry == nullptr) {
      err = errno;
      break;
    }
    const entry_kind kind = entry->d_type == DT_DIR       ? entry_kind::directory
                            : entry->d_type == DT_UNKNOWN ? entry_kind::unknown
                                                          : entry_kind::other;
    sink.entry(entry->d_name, kind);
  }
  closedir(dir);
  return err;
}

// The link count of a directory on APFS counts its files as well.
bool links_count_subdirectories(int) { return false; }

// macOS has no file system of the kernel's objects to walk.
bool lists_kernel_objects(int) { return false; }

const int descriptors_per_read = 1;

int open_directory_by_path(const char* path) {
  const int fd = open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW_ANY | O_CLOEXEC | O_NOCTTY);
  return fd >= 0 ? fd : -errno;
}

}  // namespace leap::posix
