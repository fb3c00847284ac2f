/*
 * Makes the designator a root ending in a backslash ("C:" gives "C:\") and hands the ordered walk
 * its own Windows reader.
 */
#include "win32/walk/start_walk.h"

#include "walk/ordered_walk.h"
#include "win32/walk/win32_directory_reader.h"

namespace leap::win32 {

std::unique_ptr<directory_walk> start_walk(const std::string& designator, walk_options options) {
  std::string root = designator;
  if (root.empty() || root.back() != '\\') root.push_back('\\');
  return walk_in_order(root, options, std::make_unique<win32_directory_reader>());
}

}  // namespace leap::win32
