// The walk of a drive on Windows: the ordered walk (walk/ordered_walk.h) with
// the Windows reader (win32_directory_reader.h), in the order a sequential search with
// FindFirstFileExW gives.
#pragma once

#include <memory>
#include <string>

#include "platform/file_system.h"
#include "walk/walk_engine.h"

namespace leap::win32 {

// The walk of the root of `designator` ("C:", "\\server\share"): its stored
// paths are "C:\" and the names below it.
std::unique_ptr<directory_walk> start_walk(const std::string& designator,
                                           walk_options options = walk_options{});

}  // namespace leap::win32
