// Where no mount table can be read (a chroot or a container without /proc),
// a file system is told apart from another by its device number (st_dev):
// a directory on another device than its parent is a mount point.
#pragma once

#include <string>

namespace leap::posix {

// The highest ancestor of `real_path` (an absolute path without symbolic
// links) on the same device as `real_path` itself: the root of the file
// system that holds it. `real_path` when it cannot be examined.
std::string device_root_of(const std::string& real_path);

}  // namespace leap::posix
