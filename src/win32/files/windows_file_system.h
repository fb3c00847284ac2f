// The file system of a Windows machine: drive letters as on the PC, the
// current drive the one that holds the current directory (or the network
// share it is on), paths with backslashes and their case as the file system
// has it.
#pragma once

#include "platform/file_system.h"

namespace leap::win32 {

class windows_file_system : public file_system {
 public:
  // The current directory as a stored path ("C:\\WORK", "C:\\").
  std::string current_directory();
  drive_info current_drive() override;
  // The letters in use (GetLogicalDrives) but the current one: their lists
  // are in the list folder, so no drive itself is touched.
  std::vector<drive_info> other_drives() override;
  std::string_view drive_word() const override { return "drive"; }
  std::string join_path(std::string_view dir, std::string_view name) override;
  // What SetCurrentDirectoryW takes: MAX_PATH less the NUL and the final
  // backslash it adds (258), or 32,766 where long paths are enabled for the
  // program. Counted in bytes of the stored UTF-8 path, so a path with
  // letters beyond ASCII is left out sooner than the system would refuse it.
  std::size_t longest_path() const override;
  path_length_counter path_length() const override;
  std::unique_ptr<directory_walk> walk_drive(const std::string& designator) override;
  bool file_exists(const std::string& name) override;
  std::unique_ptr<readable_file> open_file(const std::string& name) override;
  // Null where the file cannot be opened or is not a file on a disk. The
  // list folder is in the user's own profile, which other users cannot
  // write to.
  std::unique_ptr<readable_file> open_own_file(const std::string& name) override;
  std::unique_ptr<file_writer> replace_file(const std::string& name) override;
  // Makes the temporary file a save would write, and removes it again.
  void check_replaceable(const std::string& name) override;
  std::optional<std::chrono::seconds> file_age(const std::string& name) override;
  void change_directory(const std::string& path) override;
  // A Windows name cannot hold a carriage return: the list file is the PC's.
  bool list_file_escapes_carriage_return() const override { return false; }
};

}  // namespace leap::win32
