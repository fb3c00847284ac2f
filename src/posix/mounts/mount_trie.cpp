/*
 * Turns a list of mount points into a tree of names: each path is first made relative to the root
 * of the walk, then followed name by name from the top node, sharing the nodes of paths that begin
 * alike.
 */
#include "posix/mounts/mount_trie.h"

namespace leap::posix {

namespace {

// `path` inside `root`, compared by whole components ("/home" holds
// "/home/u", not "/homes"), without the leading slash; empty when not below.
std::string_view relative_below(std::string_view root, std::string_view path) {
  while (root.size() > 1 && root.back() == '/') root.remove_suffix(1);
  // With an empty root the tests below fit "/" too: "/home" has its slash at index 0 and leaves
  // "home".
  if (root == "/") root = "";
  if (!path.starts_with(root) || path.size() <= root.size() + 1) return {};
  if (path[root.size()] != '/') return {};
  path.remove_prefix(root.size() + 1);
  while (!path.empty() && path.back() == '/') path.remove_suffix(1);
  return path;
}

}  // namespace

mount_trie mount_trie::below(std::string_view root, const std::vector<std::string>& points) {
  mount_trie trie;
  for (const std::string& point : points) {
    const std::string_view relative = relative_below(root, point);
    if (!relative.empty()) trie.add(relative);
  }
  return trie;
}

void mount_trie::add(std::string_view relative_path) {
  mount_trie* at = this;
  while (!relative_path.empty()) {
    const auto slash = relative_path.find('/');
    const std::string_view name = relative_path.substr(0, slash);
    relative_path = slash == std::string_view::npos ? "" : relative_path.substr(slash + 1);
    // A doubled slash gives an empty name, which must not become a node.
    if (name.empty()) continue;
    auto found = at->children_.find(name);
    if (found == at->children_.end())
      found = at->children_.emplace(std::string(name), mount_trie{}).first;
    at = &found->second;
  }
  // Only the last node is marked: after "media/usb", "media" is no mount point unless it is added
  // itself.
  at->mount_point_ = true;
}

}  // namespace leap::posix
