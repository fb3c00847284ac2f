// The folders of src/ include each other only as the table in
// docs/architecture.md allows, so that the page and the code cannot part.
//
// GCC 12 warns of a std::function that std::regex moves as maybe used
// uninitialized when it inlines the regex compiler (with the sanitizers'
// instrumentation); the warning is about the library's code, not this file's.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kSource = LEAP_SOURCE_DIR;

std::string read_text(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> split_list(const std::string& cell) {
  std::vector<std::string> names;
  std::stringstream in(cell);
  for (std::string name; std::getline(in, name, ',');) {
    const auto first = name.find_first_not_of(' ');
    if (first == std::string::npos) continue;
    names.push_back(name.substr(first, name.find_last_not_of(' ') - first + 1));
  }
  return names;
}

// Folder -> the folders it may include, from the page's table: the rows
// "| folder | a, b, c |" after the heading row "| Folder | May include |".
using layering = std::map<std::string, std::set<std::string>>;

layering allowed_edges(const std::string& page) {
  layering allowed;
  std::stringstream lines(page);
  bool in_table = false;
  static const std::regex row(R"(^\| *([a-z0-9_/]+) *\|([^|]*)\|$)");
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("| Folder | May include |")) {
      in_table = true;
      continue;
    }
    if (!in_table || line.starts_with("|---")) continue;
    std::smatch m;
    if (!std::regex_match(line, m, row)) break;
    const auto names = split_list(m[2]);
    allowed[m[1]] = std::set<std::string>(names.begin(), names.end());
  }
  return allowed;
}

// The folder a path below src/ belongs to: its first component, or the
// first two under a backend folder (posix/files, win32/console).
std::string folder_of(const std::string& path) {
  const auto slash = path.find('/');
  if (slash == std::string::npos) return "";
  const std::string top = path.substr(0, slash);
  if (top != "posix" && top != "win32") return top;
  const auto second = path.find('/', slash + 1);
  return second == std::string::npos ? top : path.substr(0, second);
}

struct include_edge {
  std::string file, from, to;
};

std::vector<include_edge> include_edges() {
  std::vector<include_edge> edges;
  static const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
  for (const auto& entry : fs::recursive_directory_iterator(kSource / "src")) {
    if (!entry.is_regular_file()) continue;
    const auto ext = entry.path().extension();
    if (ext != ".h" && ext != ".cpp") continue;
    const std::string file = fs::relative(entry.path(), kSource / "src").generic_string();
    std::stringstream lines(read_text(entry.path()));
    for (std::string line; std::getline(lines, line);) {
      std::smatch m;
      if (!std::regex_search(line, m, include)) continue;
      const std::string to = folder_of(m[1]);
      if (!to.empty() && to != folder_of(file)) edges.push_back({file, folder_of(file), to});
    }
  }
  return edges;
}

TEST(IncludeLayering, EveryIncludeOfSrcIsAnEdgeOfTheTableInTheArchitecturePage) {
  const layering allowed = allowed_edges(read_text(kSource / "docs" / "architecture.md"));
  ASSERT_GE(allowed.size(), 10u) << "the table of docs/architecture.md was not found";
  const auto edges = include_edges();
  ASSERT_FALSE(edges.empty());
  for (const include_edge& e : edges) {
    const auto row = allowed.find(e.from);
    if (row == allowed.end()) {
      ADD_FAILURE() << "src/" << e.from << " (of " << e.file << ") has no row in the table";
    } else if (!row->second.contains(e.to)) {
      ADD_FAILURE() << e.file << " includes " << e.to << "/, which the table does not let "
                    << e.from << "/ include";
    }
  }
}

// The table itself has no cycle: each folder includes only folders listed
// above it, so the order of its rows is an order of building.
TEST(IncludeLayering, TheTableListsEachFolderAfterEveryFolderItMayInclude) {
  const std::string page = read_text(kSource / "docs" / "architecture.md");
  const layering allowed = allowed_edges(page);
  std::vector<std::string> order;
  std::stringstream lines(page.substr(page.find("| Folder | May include |")));
  static const std::regex row(R"(^\| *([a-z0-9_/]+) *\|)");
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (line.starts_with("|---") || line.starts_with("| Folder")) continue;
    if (!std::regex_search(line, m, row)) break;
    order.push_back(m[1]);
  }
  std::set<std::string> seen;
  for (const std::string& folder : order) {
    for (const std::string& below : allowed.at(folder)) {
      EXPECT_TRUE(seen.contains(below))
          << folder << " may include " << below << ", which the table lists later (or not at all)";
    }
    seen.insert(folder);
  }
}

}  // namespace
