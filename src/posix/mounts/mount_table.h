// The system's table of mounted file systems: the one place it is read
// (Linux: /proc/self/mountinfo; macOS: getmntinfo), for the current drive,
// the other drives and the mount points the walk must not enter. A run reads
// it once (posix_file_system keeps it): with many thousands of mounts, the
// kernel takes seconds to produce it.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace leap::posix {

// The mount points of the system as absolute paths, in mount order (of
// several mounts on one point, the one mounted last is the visible one):
// every one a path lookup reaches, for the walk, which walks none of them
// (on Linux, a mount hidden under a later one is left out: its mount point
// is a plain directory of the mount on top). Nothing when the table
// cannot be read (a chroot or a container without /proc): then file systems
// are told apart by device number (device_root.h).
std::optional<std::vector<std::string>> mount_points();

// The mount points among `points` (mount_points()) that are drives of their
// own: every one on Linux; on macOS every one but the data volume, which the
// system shows as part of "/".
std::vector<std::string> drive_points_among(std::vector<std::string> points);

// drive_points_among the mount points read now; nothing when the table
// cannot be read.
std::optional<std::vector<std::string>> drive_mount_points();

}  // namespace leap::posix
