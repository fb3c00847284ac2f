#include "posix/walk/start_walk.h"

#include <algorithm>

#include "posix/walk/posix_lister.h"
#include "walk/ordered_walk.h"

namespace leap::posix {

std::unique_ptr<directory_walk> start_walk(const std::string& root, walk_options options,
                                           std::unique_ptr<posix_lister> lister) {
  options.longest_path = std::min(options.longest_path, longest_walked_path);
  if (lister == nullptr) lister = std::make_unique<posix_lister>(root);
  return walk_in_order(root, options, std::move(lister));
}

}  // namespace leap::posix
