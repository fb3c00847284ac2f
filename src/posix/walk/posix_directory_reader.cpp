#include "posix/walk/posix_directory_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <optional>

#include "posix/errors/system_error.h"
#include "posix/mounts/mount_table.h"
#include "posix/walk/descriptor_plan.h"
#include "posix/walk/directory_entries.h"
#include "posix/walk/reader_thread.h"

namespace leap::posix {

namespace {

constexpr int open_flags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY;

std::string real_path_of(const std::string& path) {
  char real[PATH_MAX];
  return realpath(path.c_str(), real) == nullptr ? path : std::string(real);
}

directory_reader::opened opened_or_errno(int fd) {
  if (fd < 0) return {.error = errno};
  return {.dir = fd};
}

int fd_of(directory_reader::handle dir) { return static_cast<int>(dir); }

// Hands on the subdirectories among the entries, with the mount points below
// each.
class subdirectories final : public entry_sink {
 public:
  subdirectories(int fd, const mount_trie* mounts, subdirectory_sink& sink)
      : fd_(fd), mounts_(mounts), sink_(sink) {}

  void entry(std::string_view name, entry_kind kind) override {
    if (name == "." || name == "..") return;
    // The root of another mount is never looked at, not even by lstat: a
    // hung network or FUSE mount would hang the walk there. Where the
    // reading gives no type, it is taken for the directory a mount point
    // almost always is.
    const mount_trie* below = mounts_ == nullptr ? nullptr : mounts_->find(name);
    if (below != nullptr && below->is_mount_point()) {
      if (kind != entry_kind::other) sink_.subdirectory(name, false, below);
      return;
    }
    if (kind == entry_kind::unknown) {
      struct stat st {};
      if (fstatat(fd_, name.data(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISDIR(st.st_mode)) return;
    } else if (kind != entry_kind::directory) {
      return;
    }
    sink_.subdirectory(name, true, below);
  }

 private:
  int fd_;
  const mount_trie* mounts_;
  subdirectory_sink& sink_;
};

// Whether the open directory `fd` has no subdirectory, from its link count
// (2: itself and its "."), where its file system keeps that count. Such a
// directory (most of them, and most of those with many entries: a folder of
// manual pages, of sources) need not be read at all. A subdirectory made
// after the count was taken may be missed, as by a reading that has passed
// its place. A directory that has some is read to its end: a subdirectory
// made while it is read may come before one that was there all along, so
// stopping at the count could miss the latter.
bool has_no_subdirectories(int fd, bool links_counted) {
  if (!links_counted) return false;
  struct stat st {};
  return fstat(fd, &st) == 0 && st.st_nlink == 2;
}

std::optional<mount_trie> mounts_below(const std::string& real_root,
                                       const std::optional<std::vector<std::string>>& points) {
  if (!points) return std::nullopt;
  return mount_trie::below(real_root, *points);
}

}  // namespace

posix_directory_reader::posix_directory_reader(const std::string& root)
    : posix_directory_reader(root, mount_points()) {}

posix_directory_reader::posix_directory_reader(
    const std::string& root, const std::optional<std::vector<std::string>>& mount_points)
    : root_(root), real_root_(real_path_of(root)), mounts_(mounts_below(real_root_, mount_points)) {
  const int fd = ::open(root_.c_str(), open_flags & ~O_NOFOLLOW);
  if (fd < 0) return;
  root_mount_ = mount_of(fd);
  // The walk stays on the root's mount: what holds for the root holds for
  // every directory it opens.
  links_counted_ = links_count_subdirectories(fd);
  kernel_objects_ = lists_kernel_objects(fd);
  ::close(fd);
}

void posix_directory_reader::begin_reader_thread() { prepare_reader_thread(); }

handle_plan posix_directory_reader::plan(int workers) {
  return plan_descriptors(spare_descriptors(), workers);
}

directory_reader::opened posix_directory_reader::open_path(const std::string& path) {
  // The root itself may be reached through a symbolic link (as /tmp is on
  // macOS); below it, none is followed.
  if (path == root_) return opened_or_errno(::open(root_.c_str(), open_flags & ~O_NOFOLLOW));
  std::string real = real_root_;
  real.append(path, root_.size());
  const int fd = open_directory_by_path(real.c_str());
  if (fd < 0) return {.error = -fd};
  if (!on_mount(fd, root_mount_)) {
    ::close(fd);
    return {.error = EXDEV};
  }
  return {.dir = fd};
}

directory_reader::opened posix_directory_reader::open_below(handle parent, const char* name) {
  const int fd = open_below_on_mount(fd_of(parent), name, root_mount_);
  if (fd < 0) return {.error = -fd};
  return {.dir = fd};
}

directory_reader::opened posix_directory_reader::open_below_path(handle parent, const char* names) {
  const int fd = open_path_below_on_mount(fd_of(parent), names);
  if (fd == cannot_open_path_below) return {};
  if (fd < 0) return {.error = -fd};
  return {.dir = fd};
}

int posix_directory_reader::read(handle dir, const void* marks, std::vector<char>& buffer,
                                 subdirectory_sink& sink) {
  if (has_no_subdirectories(fd_of(dir), links_counted_)) return 0;
  subdirectories found(fd_of(dir), static_cast<const mount_trie*>(marks), sink);
  return read_entries(fd_of(dir), buffer, found);
}

int posix_directory_reader::read_entries(int fd, std::vector<char>& buffer, entry_sink& sink) {
  return read_directory_entries(fd, buffer, sink);
}

void posix_directory_reader::close(handle dir) { ::close(fd_of(dir)); }

// Stored but not walked, and the walk goes on: those the user may not read,
// those that vanished or stopped being directories (ELOOP: replaced by a
// symbolic link) since their parent was listed, and the roots of mounts
// made since the walk started (EXDEV). On a file system made up of the
// kernel's objects, also those whose object cannot be listed as it is now
// (EINVAL: the network of a process that has ended but is not yet reaped;
// ESRCH: a process that is ending); elsewhere those errors end the walk.
bool posix_directory_reader::stored_not_walked(int error) const {
  if (kernel_objects_ && (error == EINVAL || error == ESRCH)) return true;
  return error == EACCES || error == EPERM || error == ENOENT || error == ENOTDIR ||
         error == ELOOP || error == EXDEV;
}

void posix_directory_reader::throw_failure(int error, const std::string& path) const {
  throw_system_error(error, steps::scan_tree, "cannot read the directory", path,
                     missing_means::path);
}

}  // namespace leap::posix
