// Reading the entries of one open directory: the step of the walk that
// differs between Linux and macOS (directory_entries_linux.cpp,
// directory_entries_macos.cpp).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace leap::posix {

// What the directory entry itself says about its type. `unknown` is for file
// systems that do not fill in the type; the caller then asks lstat.
enum class entry_kind : unsigned char { directory, other, unknown };

// Receives the entries of a directory, in the order the file system gives them.
class entry_sink {
 public:
  // `name` is the entry's name; name.data() is followed by a NUL byte, so it
  // can be passed to the *at() calls as it is. Valid only during the call.
  virtual void entry(std::string_view name, entry_kind kind) = 0;

 protected:
  ~entry_sink() = default;
};

// Hands every entry of the directory open as `fd` ("." and ".." included) to
// `sink`, reading through `buffer` (kept by the caller to be reused). Returns
// 0, or the errno of a read that failed; the entries before it were handed on.
// The position of `fd` is left at the end of the directory.
int read_directory_entries(int fd, std::vector<char>& buffer, entry_sink& sink);

// Whether the file system of the open directory `fd` counts a directory's
// subdirectories in its link count (2, for itself and its "." entry, and one
// for each subdirectory's ".."): then a directory whose count is 2 has none
// and need not be read. Only file systems known to keep that count are
// trusted (many report 1 for every directory).
bool links_count_subdirectories(int fd);

// Whether the open directory `fd` is on a file system that shows the
// kernel's own objects (Linux: proc, sysfs, cgroup), where a directory may
// fail to be listed with EINVAL or ESRCH while the object behind it ends.
bool lists_kernel_objects(int fd);

// Descriptors that read_directory_entries opens for itself while it reads
// (macOS reads through a duplicate; Linux needs none).
extern const int descriptors_per_read;

// Opens the directory at the absolute `path` without following a symbolic
// link anywhere on it, for a walk left with a single descriptor to spare.
// Returns the descriptor, or minus the errno.
int open_directory_by_path(const char* path);

}  // namespace leap::posix
