/*
 * Starts the ordered walk of a drive's root, handing it a new find_lister.
 */
#include "windows/walk/find_walk.h"

#include "walk/ordered_walk.h"
#include "windows/walk/find_lister.h"

namespace leap::windows {

std::unique_ptr<directory_walk> start_find_walk(const std::string& designator,
                                                walk_options options) {
  std::string root = designator;
  // "C:" becomes "C:\"; a designator already ending in a backslash gets no second one.
  if (root.empty() || root.back() != '\\') root.push_back('\\');
  return walk_in_order(root, options, std::make_unique<find_lister>());
}

}  // namespace leap::windows
