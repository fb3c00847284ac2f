// The walk of one directory tree in exact sequential order, listed ahead on
// several threads: the directory_walk of a file system (platform/
// file_system.h) built on the walk engine and a platform's directory_reader.
//
// The walks of one tree share a walk_engine, which lists directories ahead
// of the walker on worker threads; the walker sees exactly the sequential
// walk. All the walks of one tree are to be made, used and dropped on one
// thread, the walker's. Names beginning with "." are not returned at all (the walk would skip
// them), so hidden trees are never read. A directory that cannot be listed
// for a reason the reader calls harmless (no permission, vanished) is
// returned by its parent's walk and its own walk is empty; any other failure
// to list a directory is thrown by the first next() of its walk, as the
// reader's run_error.
#pragma once

#include <memory>
#include <string>

#include "platform/file_system.h"
#include "walk/directory_reader.h"
#include "walk/walk_engine.h"

namespace leap {

std::unique_ptr<directory_walk> walk_in_order(const std::string& root, walk_options options,
                                              std::unique_ptr<directory_reader> reader);

}  // namespace leap
