// A temporary directory for a test, removed with everything in it, below
// temp_base(): on /dev/shm where that is a tmpfs with room (a tree of
// thousands of directories is made and removed there many times faster than
// on a disk's file system), unless TMPDIR says where.
#pragma once

#include <string>
#include <vector>

namespace leap::test_support {

// Where the temporary directories go: $TMPDIR when it names one; else
// /dev/shm, a tmpfs on Linux, when it is writable and has room for the
// largest trees of the walk's tests, else /tmp; for a user other than root,
// a folder of the user's own there unless that one is the user's.
const std::string& temp_base();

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

// Puts the test process in a mount namespace of its own whose mounts
// propagate nowhere, once: every mount a test makes then lives only as long
// as the process and whatever it starts, so even a killed test leaves no
// mount behind. Root's process enters it as it starts; an ordinary user's
// when a test first mounts, in a user namespace of its own too, where only
// the user's own files keep their owner and temp_base() is a mount point
// (see user_namespace_linux.h). Call it before the test starts threads (a
// namespace is a thread's) and before it names the drive of a temporary
// folder. Gives why the process cannot mount, or "" when it can.
const std::string& private_mount_namespace();

// A tmpfs of `size` (e.g. "64k") mounted at `point` for the test's life, in
// the test's private mount namespace. Where the process cannot mount (no
// user namespaces for an ordinary user, macOS), mounted() is false, with
// the reason.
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

// The directory `from` bind-mounted at `point` for the test's life, in the
// test's private mount namespace, where tmpfs_mount can be.
class bind_mount {
 public:
  bind_mount(const std::string& from, const std::string& point);
  ~bind_mount();
  bind_mount(const bind_mount&) = delete;
  bind_mount& operator=(const bind_mount&) = delete;
  bool mounted() const { return mounted_; }
  const std::string& why_not() const { return why_not_; }

 private:
  std::string point_;
  bool mounted_ = false;
  std::string why_not_;
};

}  // namespace leap::test_support
