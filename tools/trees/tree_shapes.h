// Directory trees of the shapes the walk must handle alike, for the walk's
// order tests (a few thousand directories) and its benchmark (up to a
// million): made with *at() calls relative to the parent, the same tree for
// the same seed.
//
// - projects: a disk of projects; a few hundred top-level directories for a
//   million, fan-out falling with depth, about ten levels, up to six files a
//   directory, one directory in a thousand hidden with a small subtree, one
//   in a thousand holding a symbolic link to a directory.
// - heavy: fan-out 5 to 30 at every inner directory, subtree sizes
//   heavy-tailed (a few branches hold most of the tree, most directories are
//   leaves), at most 12 levels, about 2 files a directory, names of 3 to 20
//   bytes with blanks, capitals and some UTF-8.
// - wide: 3 directories holding a third of the tree each, as empty
//   subdirectories.
// - deep: a chain 3,000 levels deep beside a projects tree of the rest.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace leap::trees {

enum class tree_shape { projects, heavy, wide, deep };

std::optional<tree_shape> tree_shape_named(std::string_view name);

// Makes about `directories` directories of `shape` below `root` (made when
// missing) and returns how many it made; throws std::runtime_error when a
// call fails.
long make_shaped_tree(const std::string& root, tree_shape shape, long directories,
                      std::uint64_t seed);

}  // namespace leap::trees
