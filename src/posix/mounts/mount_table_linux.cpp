// Linux: the mount table from /proc/self/mountinfo, whose lines are in mount
// order and say which mount each is mounted on.
#include <fstream>
#include <sstream>

#include "posix/mounts/mount_point.h"
#include "posix/mounts/mount_table.h"
#include "posix/mounts/visible_mounts.h"

namespace leap::posix {

std::optional<std::vector<std::string>> mount_points() {
  // Each line: mount id, parent id, major:minor, root, mount point, ...
  std::vector<mount_record> table;
  std::ifstream mountinfo("/proc/self/mountinfo");
  if (!mountinfo) return std::nullopt;
  std::string line;
  while (std::getline(mountinfo, line)) {
    std::istringstream fields(line);
    mount_record mount;
    std::string device, root, point;
    if (fields >> mount.id >> mount.parent >> device >> root >> point) {
      mount.point = unescape_mountinfo(point);
      table.push_back(std::move(mount));
    }
  }
  // Every system has its root mounted: a table without it was not read.
  if (table.empty()) return std::nullopt;
  // A mount hidden under another is no mount point: lookup never reaches it.
  return visible_mount_points(table);
}

std::optional<std::vector<std::string>> drive_mount_points() { return mount_points(); }

}  // namespace leap::posix
