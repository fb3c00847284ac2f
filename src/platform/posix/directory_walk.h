// The directory search of the walk on POSIX: the subdirectories of a mount
// point's tree, in readdir order, never following symbolic links and never
// entering another file system's mount point.
#pragma once

#include <memory>
#include <string>

#include "platform/file_system.h"

namespace leap::posix {

std::unique_ptr<directory_search> search_tree(const std::string& root);

}  // namespace leap::posix
