// The walk of a tree on POSIX: the ordered walk (walk/ordered_walk.h) with
// the POSIX reader (posix_directory_reader.h): the subdirectories of a mount point's
// tree, in readdir order, never following symbolic links and never entering
// another file system's mount point. A directory that cannot be listed
// (permission denied) or that vanished is returned by its parent's walk and
// its own walk is empty; any other failure to list a directory is thrown by
// the first next() of its walk, as 7000 plus the mapped error code.
#pragma once

#include <climits>
#include <cstddef>
#include <memory>
#include <string>

#include "platform/file_system.h"
#include "posix/walk/posix_directory_reader.h"
#include "walk/walk_engine.h"

namespace leap::posix {

// The longest path the walk enters: what the system can make current
// (PATH_MAX with its NUL). A longer one cannot be chosen, and a deep chain
// of directories would otherwise fill memory with its every prefix.
inline constexpr std::size_t longest_walked_path = PATH_MAX - 1;

// `options.longest_path` is cut to longest_walked_path. `reader` is for
// tests that make a directory fail where they choose; by default the walk
// lists with a posix_directory_reader of its own.
std::unique_ptr<directory_walk> start_walk(
    const std::string& root, walk_options options = walk_options{},
    std::unique_ptr<posix_directory_reader> reader = nullptr);

}  // namespace leap::posix
