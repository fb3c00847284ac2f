// The file system of a POSIX machine: the current drive is the mounted file
// system that holds the current directory (or, that directory removed, the
// nearest directory above it that still exists).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"
#include "posix/files/descriptor.h"

namespace leap::posix {

class posix_file_system : public file_system {
 public:
  // `notice` gets a line for the user about how the drive had to be found
  // (once a run: where the mount table cannot be read); without one, nothing
  // is said.
  using notice_sink = std::function<void(std::string_view line)>;
  // Reads the system's mount table (mount_table.h), which the file system
  // does once in its life, the first time it needs it: one run's current
  // drive, other drives and walk all come from that one reading.
  using mount_table_reader = std::function<std::optional<std::vector<std::string>>()>;
  posix_file_system() : posix_file_system(notice_sink{}) {}
  explicit posix_file_system(notice_sink notice, mount_table_reader read_table = {});

  drive_info current_drive() override;
  // Every other mount point of the mount table, once.
  std::vector<drive_info> other_drives() override;
  std::string_view drive_word() const override { return "file system"; }
  std::string join_path(std::string_view dir, std::string_view name) override;
  std::size_t longest_path() const override;
  std::unique_ptr<directory_walk> walk_drive(const std::string& designator) override;
  bool file_exists(const std::string& name) override;
  bool list_file_escapes_carriage_return() const override { return true; }
  // Through the checked list folder (trusted_folder.h); a list file that is
  // not the user's own regular file, or that others can write, is refused
  // (7005).
  std::unique_ptr<readable_file> open_file(const std::string& name) override;
  // Null unless it is a regular file that open_file would accept
  // (check_list_file).
  std::unique_ptr<readable_file> open_own_file(const std::string& name) override;
  std::unique_ptr<file_writer> replace_file(const std::string& name) override;
  // Makes the temporary file of a replace and removes it again.
  void check_replaceable(const std::string& name) override;
  std::optional<std::chrono::seconds> file_age(const std::string& name) override;
  void change_directory(const std::string& path) override;
  drive_info enter_named_directory(const std::string& directory) override;

 private:
  const std::optional<std::vector<std::string>>& mount_table();

  notice_sink notice_;
  mount_table_reader read_table_;
  // Once read: the mount points, or nothing when the table cannot be read.
  std::optional<std::optional<std::vector<std::string>>> table_;
  bool said_no_mount_table_ = false;
  // The directory the run started in, which named directories are
  // relative to: opened before the first of them is entered; none until
  // then or where it could not be opened.
  descriptor start_directory_;
  bool start_directory_opened_ = false;
};

}  // namespace leap::posix
