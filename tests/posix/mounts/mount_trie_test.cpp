// Which names below a walk's root are other file systems' mount points.
#include "posix/mounts/mount_trie.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace leap::posix {
namespace {

// Follows `names` from the trie's top: "mount point", "below" (a mount point
// lies further down) or "nothing".
std::string look_up(const mount_trie& trie, const std::vector<std::string>& names) {
  const mount_trie* at = &trie;
  for (const std::string& name : names) {
    at = at->find(name);
    if (at == nullptr) return "nothing";
  }
  return at->is_mount_point() ? "mount point" : "below";
}

TEST(MountTrie, KnowsTheMountPointsBelowTheRootByWholeNames) {
  const std::vector<std::string> points = {"/",        "/proc",         "/home",   "/home/u/x",
                                           "/homes/v", "/home/u/a b/c", "/home/u", "/mnt/usb/"};
  struct row {
    const char* root;
    std::vector<std::string> names;
    const char* expected;
  };
  const row rows[] = {
      {"/", {"proc"}, "mount point"},
      {"/", {"home"}, "mount point"},
      {"/", {"mnt"}, "below"},
      {"/", {"mnt", "usb"}, "mount point"},
      {"/", {"usr"}, "nothing"},
      {"/home", {"u"}, "mount point"},
      {"/home", {"u", "x"}, "mount point"},
      {"/home", {"v"}, "nothing"},  // /homes/v is not below /home
      {"/home/u", {"x"}, "mount point"},
      {"/home/u", {"a b"}, "below"},
      {"/home/u", {"a b", "c"}, "mount point"},
      {"/home/u/", {"x"}, "mount point"},
      {"/home/u/x", {"y"}, "nothing"},  // the root itself is no entry below it
  };
  for (const row& r : rows) {
    SCOPED_TRACE(std::string(r.root) + " / " + testing::PrintToString(r.names));
    EXPECT_EQ(look_up(mount_trie::below(r.root, points), r.names), r.expected);
  }
  EXPECT_TRUE(mount_trie::below("/home/u/x", points).empty());
}

}  // namespace
}  // namespace leap::posix
