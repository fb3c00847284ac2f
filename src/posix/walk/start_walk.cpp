/*
 * Caps the path length, makes sure there is a reader, and hands both to the ordered walk.
 */
#include "posix/walk/start_walk.h"

#include <algorithm>

#include "posix/walk/posix_directory_reader.h"
#include "walk/ordered_walk.h"

namespace leap::posix {

std::unique_ptr<directory_walk> start_walk(const std::string& root, walk_options options,
                                           std::unique_ptr<posix_directory_reader> reader) {
  // A smaller limit set by the caller stays; `options` is a copy.
  options.longest_path = std::min(options.longest_path, longest_walked_path);
  if (reader == nullptr) reader = std::make_unique<posix_directory_reader>(root);
  return walk_in_order(root, options, std::move(reader));
}

}  // namespace leap::posix
