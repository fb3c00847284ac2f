#include "posix/mounts/device_root.h"

#include <sys/stat.h>

namespace leap::posix {

namespace {

std::string parent_of(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

}  // namespace

std::string device_root_of(const std::string& real_path) {
  struct stat here {};
  if (::stat(real_path.c_str(), &here) != 0) return real_path;
  // Upwards, one component at a time, until the parent is on another device.
  std::string root = real_path;
  while (root != "/") {
    const std::string parent = parent_of(root);
    struct stat above {};
    if (::stat(parent.c_str(), &above) != 0 || above.st_dev != here.st_dev) break;
    root = parent;
  }
  return root;
}

}  // namespace leap::posix
