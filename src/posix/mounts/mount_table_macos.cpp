// macOS: the mount table from getmntinfo.
#include <sys/mount.h>
#include <sys/param.h>

#include "posix/mounts/mount_point.h"
#include "posix/mounts/mount_table.h"

namespace leap::posix {

std::vector<std::string> mount_points() {
  std::vector<std::string> points;
  struct statfs* mounts = nullptr;
  const int count = getmntinfo(&mounts, MNT_NOWAIT);
  for (int i = 0; i < count; ++i) points.emplace_back(mounts[i].f_mntonname);
  return points;
}

std::vector<std::string> drive_mount_points() { return without_data_volume(mount_points()); }

}  // namespace leap::posix
