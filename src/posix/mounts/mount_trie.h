// The mount points below the root of a walk, as a tree of names, so that the
// walk knows a directory is another file system's mount point from its name
// alone: without a stat per directory, and without ever touching the mounted
// file system (a hung network mount, an automount point, /proc).
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace leap::posix {

class mount_trie {
 public:
  // The mount points strictly below `root` (an absolute real path) among
  // `points` (absolute paths); the others are left out.
  static mount_trie below(std::string_view root, const std::vector<std::string>& points);

  // The part of the tree for the directory `name` inside this one, or null
  // when no mount point lies at or below it.
  const mount_trie* find(std::string_view name) const {
    const auto at = children_.find(name);
    return at == children_.end() ? nullptr : &at->second;
  }
  // Whether this directory is itself a mount point.
  bool is_mount_point() const { return mount_point_; }
  bool empty() const { return children_.empty(); }

 private:
  void add(std::string_view relative_path);

  bool mount_point_ = false;
  std::map<std::string, mount_trie, std::less<>> children_;
};

}  // namespace leap::posix
