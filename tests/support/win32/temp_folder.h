// A temporary folder on the real Windows file system for a test, removed
// with everything in it (hidden, system and read-only entries and paths
// beyond 260 characters included). Names are UTF-8, as inside the program.
#pragma once

#include <cstdint>
#include <string>

namespace leap::test_support {

class temp_folder {
 public:
  temp_folder();
  ~temp_folder();
  temp_folder(const temp_folder&) = delete;
  temp_folder& operator=(const temp_folder&) = delete;

  // A stored path: "C:\users\...\Temp\leap-test-123-0".
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "\\" + name; }

 private:
  std::string path_;
};

void write_file(const std::string& name, const std::string& bytes);
std::string read_file(const std::string& name);
// Makes the folder with its missing parents.
void make_folders(const std::string& path);
// Sets the folder's attributes (FILE_ATTRIBUTE_HIDDEN and the like).
void set_attributes(const std::string& path, std::uint32_t attributes);
// Whether a file or folder of that name exists.
bool exists(const std::string& path);

}  // namespace leap::test_support

namespace leap::test_support {

// Makes `link` a link to the folder `target` (a directory symbolic link, a
// reparse point). Windows makes it with CreateSymbolicLinkW (developer mode
// or the right to make links needed); wine 8 reports success there but makes
// nothing, so under wine the host's own ln makes the link, which wine shows
// as a reparse point. False when neither can.
bool make_directory_link(const std::string& link, const std::string& target);

}  // namespace leap::test_support
