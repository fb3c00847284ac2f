#include <fstream>
#include <sstream>

#include "posix/mounts/mount_point.h"

namespace leap::posix {

std::string mount_point_of(const std::string& real_path) {
  // Each line: id, parent id, major:minor, root, mount point, ... Later lines
  // are mounted later, so of equal mount points the last one wins.
  std::ifstream mountinfo("/proc/self/mountinfo");
  std::string best = "/";
  std::string line;
  while (std::getline(mountinfo, line)) {
    std::istringstream fields(line);
    std::string id, parent, device, root, point;
    if (!(fields >> id >> parent >> device >> root >> point)) continue;
    point = unescape_mountinfo(point);
    if (holds_path(point, real_path) && point.size() >= best.size()) best = point;
  }
  return best;
}

}  // namespace leap::posix
