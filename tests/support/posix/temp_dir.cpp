#include "support/posix/temp_dir.h"

#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace leap::testing {

temp_dir::temp_dir() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern =
      std::string(base != nullptr && base[0] == '/' ? base : "/tmp") + "/leap-test-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

temp_dir::~temp_dir() {
  std::error_code ignored;
  // Give back write permission a test may have taken away, so all goes.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

void write_file(const std::string& name, const std::string& bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out << bytes;
  if (!out) throw std::runtime_error("cannot write " + name);
}

std::string read_file(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + name);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void make_directories(const std::string& path) { std::filesystem::create_directories(path); }

std::vector<std::string> list_names(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    names.push_back(e.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

tmpfs_mount::tmpfs_mount(const std::string& point, const std::string& size, bool read_only)
    : point_(point) {
  if (::geteuid() != 0) {
    why_not_ = "mounting a tmpfs needs root";
    return;
  }
  const std::string options = "size=" + size + ",mode=0755";
  const unsigned long flags = read_only ? MS_RDONLY : 0;
  if (::mount("tmpfs", point.c_str(), "tmpfs", flags, options.c_str()) != 0) {
    why_not_ = std::string("mount of a tmpfs failed: ") + std::strerror(errno);
    return;
  }
  mounted_ = true;
}

bool tmpfs_mount::remount(bool read_only) {
  const unsigned long flags = MS_REMOUNT | (read_only ? MS_RDONLY : 0);
  return ::mount("tmpfs", point_.c_str(), "tmpfs", flags, nullptr) == 0;
}

tmpfs_mount::~tmpfs_mount() {
  if (mounted_) ::umount2(point_.c_str(), MNT_DETACH);
}

}  // namespace leap::testing
