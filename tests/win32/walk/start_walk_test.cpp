// The walk on the real Windows file system, listed ahead on worker threads:
// the order of a plain sequential FindFirstFile walk, hidden and system
// directories walked, names beginning with "." left out, links stored but not
// walked, paths beyond 260 characters reached, and those longer than the
// system can make current left out.
#include "win32/walk/start_walk.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "run/scan_tree.h"
#include "support/win32/temp_folder.h"
#include "win32/files/windows_file_system.h"
#include "win32/text/system_path.h"
#include "win32/text/wide_text.h"

namespace leap::win32 {
namespace {

// What the walk should give: every directory below `dir`, pre-order, in the
// order FindFirstFileW/FindNextFileW list them, by plain recursion.
void reference_walk(const std::string& dir, std::vector<std::string>& out) {
  WIN32_FIND_DATAW entry;
  const HANDLE find = FindFirstFileW((long_form(dir) + L"\\*").c_str(), &entry);
  if (find == INVALID_HANDLE_VALUE) return;
  do {
    const std::string name = to_utf8(entry.cFileName);
    if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 || name.starts_with('.')) continue;
    const std::string path = dir + "\\" + name;
    out.push_back(path);
    if ((entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) reference_walk(path, out);
  } while (FindNextFileW(find, &entry));
  FindClose(find);
}

struct walk_result {
  std::vector<std::string> paths;
  walk_summary summary;
};

// The walk of `dir` as scan_tree makes it, with `workers` reading threads,
// leaving out paths longer than `longest_path` as Windows counts them.
walk_result walk_with(const std::string& dir, int workers,
                      std::size_t longest_path = std::string::npos) {
  windows_file_system fs;
  walk_options options;
  options.workers = workers;
  options.longest_path = longest_path;
  options.path_length = fs.path_length();
  walk_result result;
  result.summary = walk_tree(
      start_walk(dir, options), dir,
      [&](std::string_view d, std::string_view name) { return fs.join_path(d, name); },
      {longest_path, fs.path_length()},
      [&](const std::string& path) { result.paths.push_back(path); });
  return result;
}

std::vector<std::string> walked(const std::string& dir) { return walk_with(dir, 4).paths; }

class FindWalk : public testing::Test {
 protected:
  test_support::temp_folder top;
  std::string operator/(const std::string& name) const { return top / name; }
};

TEST_F(FindWalk, GivesThePreOrderOfASequentialFindFirstFileWalk) {
  for (const char* dir :
       {"zeta", "alpha", "alpha\\one", "alpha\\one\\deep", "alpha\\two", "Mixed Case",
        "caf\xc3\xa9", "\xe6\x97\xa5\xe6\x9c\xac", "with.dot", "trailing ~"}) {
    test_support::make_folders(top / dir);
  }
  // A wide directory and a deep, lopsided one, so that the workers list far
  // ahead of the walker and out of turn.
  for (int i = 0; i < 60; ++i)
    test_support::make_folders(top / ("wide\\w" + std::to_string(i * 7 % 60)));
  std::string deep = "deep";
  for (int level = 0; level < 8; ++level) {
    deep += "\\d" + std::to_string(level);
    test_support::make_folders(top / deep);
    test_support::make_folders(top / (deep + "-side\\leaf"));
  }
  test_support::write_file(top / "alpha\\file.txt", "not a directory");
  std::vector<std::string> expected;
  reference_walk(top.path(), expected);
  ASSERT_EQ(expected.size(), 10u + 61 + 25);
  for (const int workers : {0, 1, 8}) {
    SCOPED_TRACE(testing::PrintToString(workers) + " workers");
    EXPECT_EQ(walk_with(top.path(), workers).paths, expected);
  }
}

TEST_F(FindWalk, WalksHiddenAndSystemDirectoriesAndLeavesOutDotNames) {
  test_support::make_folders(top / "hidden\\inside");
  test_support::make_folders(top / "system\\inside");
  test_support::make_folders(top / ".git\\objects");
  test_support::set_attributes(top / "hidden", FILE_ATTRIBUTE_HIDDEN);
  test_support::set_attributes(top / "system", FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_HIDDEN);
  std::vector<std::string> paths = walked(top.path());
  std::sort(paths.begin(), paths.end());
  EXPECT_EQ(paths, (std::vector<std::string>{top / "hidden", top / "hidden\\inside", top / "system",
                                             top / "system\\inside"}));
}

TEST_F(FindWalk, StoresALinkToADirectoryWithoutWalkingIt) {
  test_support::make_folders(top / "target\\below");
  if (!test_support::make_directory_link(top / "link", top / "target")) {
    GTEST_SKIP() << "this system cannot make a directory link here";
  }
  std::vector<std::string> paths = walked(top.path());
  std::sort(paths.begin(), paths.end());
  EXPECT_EQ(paths, (std::vector<std::string>{top / "link", top / "target", top / "target\\below"}));
}

TEST_F(FindWalk, ReachesPathsBeyond260CharactersAndLeavesOutWhatCannotBeMadeCurrent) {
  std::vector<std::string> levels;
  std::string relative;
  for (int level = 0; level < 12; ++level) {
    if (!relative.empty()) relative += "\\";
    relative += "level-" + std::to_string(level) + "-" + std::string(20, 'x');
    levels.push_back(top / relative);
  }
  test_support::make_folders(levels.back());
  ASSERT_GT(levels.back().size(), 260u);
  EXPECT_EQ(walked(top.path()), levels);

  const std::size_t longest = windows_file_system{}.longest_path();
  if (longest >= levels.back().size()) GTEST_SKIP() << "long paths are enabled here";
  const auto fits = std::find_if(levels.begin(), levels.end(),
                                 [&](const std::string& p) { return p.size() > longest; });
  const walk_result limited = walk_with(top.path(), 4, longest);
  EXPECT_EQ(limited.paths, std::vector<std::string>(levels.begin(), fits));
  EXPECT_EQ(limited.summary.left_out, 1u) << "the first too long, and nothing below it";
  EXPECT_EQ(limited.summary.first_left_out, *fits);
}

TEST_F(FindWalk, CountsThePathLimitInUtf16UnitsNotUtf8Bytes) {
  const std::size_t longest = windows_file_system{}.longest_path();
  // Each level's name is 20 UTF-16 units in 40 UTF-8 bytes: accented letters
  // and a character beyond U+FFFF, which takes two units.
  std::string name;
  for (int i = 0; i < 18; ++i) name += "\xc3\xa9";
  name += "\xf0\x9f\x98\x80";
  std::vector<std::string> levels{top / name};
  while (utf16_length(levels.back()) <= longest) levels.push_back(levels.back() + "\\" + name);
  if (levels.size() > 200) GTEST_SKIP() << "long paths are enabled here";
  test_support::make_folders(levels.back());
  const std::vector<std::string> fit(levels.begin(), levels.end() - 1);
  // The deepest that fits is over the limit in bytes, and Windows makes it current.
  ASSERT_GT(fit.back().size(), longest);
  wchar_t before[MAX_PATH];
  ASSERT_NE(GetCurrentDirectoryW(MAX_PATH, before), 0u);
  EXPECT_TRUE(SetCurrentDirectoryW(to_wide(fit.back()).c_str())) << GetLastError();
  SetCurrentDirectoryW(before);

  const walk_result limited = walk_with(top.path(), 4, longest);
  EXPECT_EQ(limited.paths, fit);
  EXPECT_EQ(limited.summary.left_out, 1u);
  EXPECT_EQ(limited.summary.first_left_out, levels.back()) << "over in units and bytes";
}

TEST_F(FindWalk, AnEmptyOrVanishedDirectoryHasAnEmptyWalk) {
  EXPECT_TRUE(walked(top.path()).empty());
  std::string_view name;
  EXPECT_FALSE(start_walk(top / "never-made")->next(name));
}

}  // namespace
}  // namespace leap::win32
