// macOS: the mount table from getmntinfo.
#include <sys/mount.h>
#include <sys/param.h>

#include "posix/mounts/mount_point.h"
#include "posix/mounts/mount_table.h"

namespace leap::posix {

std::optional<std::vector<std::string>> mount_points() {
  std::vector<std::string> points;
  struct statfs* mounts = nullptr;
  // MNT_NOWAIT takes the information the system already has instead of asking each file system, so
  // one that does not answer cannot hold up the call. The array belongs to getmntinfo and is not
  // freed here.
  const int count = getmntinfo(&mounts, MNT_NOWAIT);
  if (count <= 0) return std::nullopt;
  for (int i = 0; i < count; ++i) points.emplace_back(mounts[i].f_mntonname);
  return points;
}

std::vector<std::string> drive_points_among(std::vector<std::string> points) {
  return without_data_volume(std::move(points));
}

}  // namespace leap::posix
