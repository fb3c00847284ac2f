// The directory search of the walk on POSIX: the subdirectories of a mount
// point's tree, in readdir order, never following symbolic links and never
// entering another file system's mount point.
//
// The searches of one tree share a walk_engine, which lists directories ahead
// of the walker on worker threads; the walker sees exactly the sequential
// walk. Names beginning with "." are not returned at all (the walk would skip
// them), so hidden trees are never read. A directory that cannot be listed
// (permission denied) or that vanished is returned by its parent's search and
// its own search is empty; any other failure to list a directory is thrown by
// the first next() of its search, as 7000 plus the mapped error code.
#pragma once

#include <memory>
#include <string>

#include "platform/file_system.h"
#include "posix/walk/walk_engine.h"

namespace leap::posix {

std::unique_ptr<directory_walk> start_walk(const std::string& root,
                                           walk_options options = walk_options{});

}  // namespace leap::posix
