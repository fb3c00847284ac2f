// A temporary directory for a test, removed with everything in it.
#pragma once

#include <string>
#include <vector>

namespace leap::test_support {

class temp_dir {
 public:
  temp_dir();
  ~temp_dir();
  temp_dir(const temp_dir&) = delete;
  temp_dir& operator=(const temp_dir&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Small file helpers for tests.
void write_file(const std::string& name, const std::string& bytes);
std::string read_file(const std::string& name);
void make_directories(const std::string& path);
// Names in a directory other than "." and "..", sorted.
std::vector<std::string> list_names(const std::string& dir);

// A tmpfs of `size` (e.g. "64k") mounted at `point` for the test's life.
// Only root can mount: mounted() is false otherwise, with the reason.
class tmpfs_mount {
 public:
  tmpfs_mount(const std::string& point, const std::string& size, bool read_only = false);
  ~tmpfs_mount();
  tmpfs_mount(const tmpfs_mount&) = delete;
  tmpfs_mount& operator=(const tmpfs_mount&) = delete;
  bool mounted() const { return mounted_; }
  const std::string& why_not() const { return why_not_; }
  // Makes the mounted file system read-only (or writable again).
  bool remount(bool read_only);

 private:
  std::string point_;
  bool mounted_ = false;
  std::string why_not_;
};

}  // namespace leap::test_support
