/*
 * Asks statfs which mount holds the path, without reading the mount table; "/" when it fails.
 */
#include <sys/mount.h>
#include <sys/param.h>

#include "posix/mounts/mount_point.h"

namespace leap::posix {

std::string mount_point_of(const std::string& real_path) {
  struct statfs info;
  if (statfs(real_path.c_str(), &info) != 0) return "/";
  return info.f_mntonname;
}

}  // namespace leap::posix
