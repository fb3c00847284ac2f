// Linux: the mount table from /proc/self/mountinfo, whose lines are in mount
// order.
#include <fstream>
#include <sstream>

#include "posix/mounts/mount_point.h"
#include "posix/mounts/mount_table.h"

namespace leap::posix {

std::optional<std::vector<std::string>> mount_points() {
  // Each line: mount id, parent id, major:minor, root, mount point, ...
  std::vector<std::string> points;
  std::ifstream mountinfo("/proc/self/mountinfo");
  if (!mountinfo) return std::nullopt;
  std::string line;
  while (std::getline(mountinfo, line)) {
    std::istringstream fields(line);
    std::string id, parent, device, root, point;
    if (fields >> id >> parent >> device >> root >> point) {
      points.push_back(unescape_mountinfo(point));
    }
  }
  // Every system has its root mounted: a table without it was not read.
  if (points.empty()) return std::nullopt;
  return points;
}

std::optional<std::vector<std::string>> drive_mount_points() { return mount_points(); }

}  // namespace leap::posix
