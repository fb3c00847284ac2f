// Which mounts of the table a path lookup can reach. A mount stays in the
// table when another is mounted over it (on the same place, or on a
// directory above it): its mount point is then a plain directory of the
// mount on top, and must not stop a walk there. The ids of the table say
// what is mounted on what.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace leap::posix {

struct mount_record {
  std::uint64_t id = 0;
  std::uint64_t parent = 0;  // the mount it is mounted on; not in the table for the root
  std::string point;         // an absolute path
};

// The mount points of the visible mounts, in table order: a mount is visible
// when its parent is (or it is mounted on its parent's own root), nothing is
// mounted on its own root, and no other mount on the same parent lies on a
// directory above its mount point, nor on the same place later.
std::vector<std::string> visible_mount_points(const std::vector<mount_record>& table);

}  // namespace leap::posix
