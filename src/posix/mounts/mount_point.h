// Which mounted file system holds a directory, and how its name is written.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace leap::posix {

// The mount point of the file system that holds `real_path` (an absolute
// path without symbolic links): the longest mount point that is a prefix of
// it by whole path components; of several mounts on one point, the one
// mounted last. "/" when nothing else matches.
std::string mount_point_of(const std::string& real_path);

// The same among the mount points of `table` (mount_table.h); where no table
// could be read, the highest ancestor of `real_path` on its device.
std::string mount_point_in(const std::optional<std::vector<std::string>>& table,
                           const std::string& real_path);

// Whether `mount_point` holds `path`, compared by whole components
// ("/home" holds "/home/u" but not "/homes").
bool holds_path(const std::string& mount_point, const std::string& path);

// Undoes the octal escapes of /proc/self/mountinfo ("\040" for a blank).
std::string unescape_mountinfo(const std::string& field);

// The mount point named as systemd names mount units, for the list file's
// name: "/" is "-", "/home" is "home", "/media/usb key" is "media-usb\x20key".
std::string escape_mount_point(const std::string& mount_point);

}  // namespace leap::posix
