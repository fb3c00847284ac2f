// The walk of a drive on Windows: the ordered walk (walk/ordered_walk.h) with
// the Windows lister (find_lister.h), in the order a sequential search with
// FindFirstFileExW gives.
#pragma once

#include <memory>
#include <string>

#include "platform/file_system.h"
#include "walk/walk_engine.h"

namespace leap::windows {

// The walk of the root of `designator` ("C:", "\\server\share"): its stored
// paths are "C:\" and the names below it.
std::unique_ptr<directory_walk> start_find_walk(const std::string& designator,
                                                walk_options options = walk_options{});

}  // namespace leap::windows
