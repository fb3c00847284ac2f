// The Windows directory_reader: each directory searched by its whole path in
// the long form (\\?\C:\..., so no length of path stops it) with
// FindFirstFileExW (FindExInfoBasic, FIND_FIRST_EX_LARGE_FETCH) and
// FindNextFileW, its subdirectories handed on in the order the file system
// gives them. Windows has no openat, so the plan says whole_paths and
// open_below is never called.
//
// Hidden and system directories are listed like any other. A reparse point
// (a junction, a directory symbolic link, a mounted volume) is stored but
// not entered, as a mount point on POSIX, so that the "Application Data"
// junctions cannot make the walk go round. A directory the user may not
// read, or that vanished or stopped being a directory since its parent was
// read, is stored but not walked; any other failure is 7000 plus the MS-DOS
// code GetLastError gives.
#pragma once

#include <string>
#include <vector>

#include "walk/directory_reader.h"

namespace leap::win32 {

class win32_directory_reader : public directory_reader {
 public:
  handle_plan plan(int workers) override;
  char separator() const override { return '\\'; }
  const void* root_marks() const override { return nullptr; }
  // Starts the search of `path` (a stored path): the first entry is read
  // here, the rest by read().
  opened open_path(const std::string& path) override;
  opened open_below(handle parent, const char* name) override;
  int read(handle dir, const void* marks, std::vector<char>& buffer,
           subdirectory_sink& sink) override;
  void close(handle dir) override;
  bool stored_not_walked(int error) const override;
  [[noreturn]] void throw_failure(int error, const std::string& path) const override;
};

}  // namespace leap::win32
