// Helpers of the walk's tests: the walk of a real tree as a list of paths, a
// plain sequential readdir walk to hold it against, trees made to order, and
// running a step as an unprivileged user.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "posix/walk/posix_directory_reader.h"
#include "posix/walk/start_walk.h"

namespace leap::test_support {

struct walk_result {
  std::vector<std::string> paths;  // in walk order
  int error = 0;                   // run_error number, 0 when the walk completed
  std::string message;
  std::size_t left_out = 0;  // directories with paths beyond the limit
  std::string first_left_out;
  std::string place;  // the routine the error names
};

// Walks `root` through posix::start_walk as scan_tree does (names with "."
// skipped, root/name joined with "/", paths beyond the walk's longest path
// left out) and gives every path in order; with `reader` when one is given.
walk_result walk_tree(const std::string& root, walk_options options,
                      std::unique_ptr<posix::posix_directory_reader> reader = nullptr);

// The same walk written the plain way: opendir/readdir in readdir order,
// lstat for the type, a directory on another device stored but not entered.
std::vector<std::string> reference_walk(const std::string& root);

// Makes a random tree of about `directories` directories below `root` (an
// existing directory), with files, hidden directories and symbolic links
// among them, the same tree for the same seed.
void make_random_tree(const std::string& root, int directories, std::uint32_t seed);

// Removes a tree of any depth (rm -rf).
void remove_tree(const std::string& path);

// Runs `step` in a child process as the unprivileged user "nobody" (or as
// the current user when that is not root) and gives what it wrote to `out`;
// sets `skip_reason` when the child could not drop to that user.
std::string run_unprivileged(const std::function<void(std::string& out)>& step,
                             std::string& skip_reason);

// The paths joined by NUL bytes, and back, to carry them out of a child.
std::string join_paths(const std::vector<std::string>& paths);
std::vector<std::string> split_paths(const std::string& joined);

}  // namespace leap::test_support
