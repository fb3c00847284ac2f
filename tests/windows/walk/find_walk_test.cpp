// The walk on the real Windows file system: the order of a plain sequential
// FindFirstFile walk, hidden and system directories walked, names beginning
// with "." left out, links stored but not walked, and paths beyond 260
// characters reached.
#include "windows/walk/find_walk.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "leap/scan_tree.h"
#include "support/windows/temp_folder.h"
#include "windows/text/system_path.h"
#include "windows/files/windows_file_system.h"
#include "windows/text/wide_text.h"

namespace leap::windows {
namespace {

// What the walk should give: every directory below `dir`, pre-order, in the
// order FindFirstFileW/FindNextFileW list them, by plain recursion.
void reference_walk(const std::string& dir, std::vector<std::string>& out) {
  WIN32_FIND_DATAW entry;
  // The long form lets this walk list directories past the usual path limit too.
  const HANDLE find = FindFirstFileW((long_form(dir) + L"\\*").c_str(), &entry);
  // A directory that cannot be listed adds nothing, and there is no handle to close.
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    const std::string name = to_utf8(entry.cFileName);
    // The test for a leading dot also drops the "." and ".." entries that Windows lists; following
    // them would lead back to the same directory or up out of the tree.
    if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 || name.starts_with('.')) continue;
    const std::string path = dir + "\\" + name;
    // Stored before the recursion, so a parent precedes everything below it.
    out.push_back(path);
    // A link is a reparse point: its own path is kept, but what it leads to is not entered.
    if ((entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) reference_walk(path, out);
  } while (FindNextFileW(find, &entry));
  // Each level keeps its handle open while the levels below it run, and closes it once its own
  // listing ends.
  FindClose(find);
}

// Runs the walk under test to its end and gathers the paths in the order they are reported, so a
// test can compare order as well as content.
std::vector<std::string> walked(const std::string& dir) {
  windows_file_system fs;
  std::vector<std::string> paths;
  walk_tree(
      start_find_walk(dir), dir,
      [&](std::string_view d, std::string_view name) { return fs.join_path(d, name); },
      [&](const std::string& path) { paths.push_back(path); });
  return paths;
}

class FindWalk : public ::testing::Test {
 protected:
  testing::temp_folder top;
  std::string operator/(const std::string& name) const { return top / name; }
};

TEST_F(FindWalk, GivesThePreOrderOfASequentialFindFirstFileWalk) {
  for (const char* dir :
       {"zeta", "alpha", "alpha\\one", "alpha\\one\\deep", "alpha\\two", "Mixed Case",
        "caf\xc3\xa9", "\xe6\x97\xa5\xe6\x9c\xac", "with.dot", "trailing ~"}) {
    testing::make_folders(top / dir);
  }
  testing::write_file(top / "alpha\\file.txt", "not a directory");
  std::vector<std::string> expected;
  reference_walk(top.path(), expected);
  // Ten folders were made and the file does not count. Without this check, two walks that both
  // found nothing would pass as equal.
  ASSERT_EQ(expected.size(), 10u);
  EXPECT_EQ(walked(top.path()), expected);
}

TEST_F(FindWalk, WalksHiddenAndSystemDirectoriesAndLeavesOutDotNames) {
  testing::make_folders(top / "hidden\\inside");
  testing::make_folders(top / "system\\inside");
  testing::make_folders(top / ".git\\objects");
  testing::set_attributes(top / "hidden", FILE_ATTRIBUTE_HIDDEN);
  testing::set_attributes(top / "system", FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_HIDDEN);
  std::vector<std::string> paths = walked(top.path());
  // Sorted because this test is about which paths appear; their order is up to the file system.
  std::sort(paths.begin(), paths.end());
  EXPECT_EQ(paths, (std::vector<std::string>{top / "hidden", top / "hidden\\inside", top / "system",
                                             top / "system\\inside"}));
}

TEST_F(FindWalk, StoresALinkToADirectoryWithoutWalkingIt) {
  testing::make_folders(top / "target\\below");
  // Making a link can need a right that the account lacks, so the test is skipped then, not
  // failed.
  if (!testing::make_directory_link(top / "link", top / "target")) {
    GTEST_SKIP() << "this system cannot make a directory link here";
  }
  std::vector<std::string> paths = walked(top.path());
  std::sort(paths.begin(), paths.end());
  // "link\below" is absent although it could be reached through the link; the same folder appears
  // once, under its real parent.
  EXPECT_EQ(paths, (std::vector<std::string>{top / "link", top / "target", top / "target\\below"}));
}

TEST_F(FindWalk, ReachesPathsBeyond260Characters) {
  std::string relative;
  // Each name has 28 or 29 characters, so twelve of them with their separators make 349, beyond
  // 260 even before the top folder is added.
  for (int level = 0; level < 12; ++level) {
    if (!relative.empty()) relative += "\\";
    relative += "level-" + std::to_string(level) + "-" + std::string(20, 'x');
  }
  testing::make_folders(top / relative);
  ASSERT_GT((top / relative).size(), 260u);
  const std::vector<std::string> paths = walked(top.path());
  ASSERT_EQ(paths.size(), 12u);
  // The folders form a single chain, so in pre-order the last path is the deepest.
  EXPECT_EQ(paths.back(), top / relative);
}

TEST_F(FindWalk, AnEmptyOrVanishedDirectoryHasAnEmptyWalk) {
  EXPECT_TRUE(walked(top.path()).empty());
  std::string_view name;
  // Even for a missing directory the start gives a walk that can be asked; its first next simply
  // reports the end.
  EXPECT_FALSE(start_find_walk(top / "never-made")->next(name));
}

}  // namespace
}  // namespace leap::windows
