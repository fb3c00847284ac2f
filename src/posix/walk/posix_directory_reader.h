// The POSIX directory_reader: directories opened below their parent without
// following a symbolic link or entering another mount (open_on_mount.h),
// their entries read with getdents64 on Linux and readdir on macOS
// (directory_entries.h), the type of an entry from the entry itself (lstat
// only where the file system leaves it unknown), the mount points known from
// the mount table before the walk starts stored without being opened or
// looked at, a
// directory not read at all where the file system's link count says it has
// no subdirectory, the descriptors shared out as
// descriptor_plan.h says, and each reading thread with a descriptor table of
// its own where the system allows (reader_thread.h).
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "posix/mounts/mount_trie.h"
#include "posix/walk/directory_entries.h"
#include "posix/walk/open_on_mount.h"
#include "walk/directory_reader.h"

namespace leap::posix {

class posix_directory_reader : public directory_reader {
 public:
  // For the walk of `root` (the path the walk gives back for it), with the
  // mount points of the system's mount table (mount_table.h; nothing when it
  // cannot be read), or with the table read now.
  posix_directory_reader(const std::string& root,
                         const std::optional<std::vector<std::string>>& mount_points);
  explicit posix_directory_reader(const std::string& root);

  void begin_reader_thread() override;
  handle_plan plan(int workers) override;
  char separator() const override { return '/'; }
  const void* root_marks() const override {
    return !mounts_ || mounts_->empty() ? nullptr : &*mounts_;
  }
  opened open_path(const std::string& path) override;
  opened open_below(handle parent, const char* name) override;
  opened open_below_path(handle parent, const char* names) override;
  int read(handle dir, const void* marks, std::vector<char>& buffer,
           subdirectory_sink& sink) override;
  void close(handle dir) override;
  bool stored_not_walked(int error) const override;
  [[noreturn]] void throw_failure(int error, const std::string& path) const override;

 protected:
  // How the entries of an open directory are read: read_directory_entries,
  // or a failing one in a test.
  virtual int read_entries(int fd, std::vector<char>& buffer, entry_sink& sink);

 private:
  const std::string root_;
  const std::string real_root_;  // root_ with no symbolic link on it
  // The mount points below the root; nothing when the mount table cannot be
  // read.
  const std::optional<mount_trie> mounts_;
  // The root's mount, the one the walk stays on (a mount made while it runs
  // is found when a directory is opened); nothing when the root cannot be
  // opened.
  std::optional<mount_identity> root_mount_;
  // Whether the link count of a directory on the root's file system says how
  // many subdirectories it has (links_count_subdirectories).
  bool links_counted_ = false;
  // Whether the root's file system shows the kernel's objects
  // (lists_kernel_objects).
  bool kernel_objects_ = false;
};

}  // namespace leap::posix
