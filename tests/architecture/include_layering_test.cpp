// The folders of src/ include each other exactly as the table in
// docs/architecture.md says: no include the table does not allow, and no
// allowed edge that no include takes, so that the page and the code cannot
// part.
//
// GCC 12 under the sanitizers warns falsely of an uninitialised member inside
// std::regex's own code (maybe-uninitialized, an error with -Werror).
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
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

// A row "| name | cell |": the name and the cell; nothing for another line.
std::optional<std::pair<std::string, std::string>> table_row(const std::string& line) {
  if (!line.starts_with("| ") || !line.ends_with("|")) return std::nullopt;
  const auto bar = line.find('|', 1);
  if (bar == line.size() - 1) return std::nullopt;
  const auto names = split_list(line.substr(1, bar - 1));
  if (names.size() != 1) return std::nullopt;
  return std::pair{names[0], line.substr(bar + 1, line.size() - bar - 2)};
}

// The folder rows of the table, in order.
std::vector<std::pair<std::string, std::string>> table_rows(const std::string& page) {
  std::vector<std::pair<std::string, std::string>> rows;
  const auto start = page.find("| Folder | May include |");
  if (start == std::string::npos) return rows;
  std::stringstream lines(page.substr(start));
  std::string line;
  std::getline(lines, line);  // the heading
  std::getline(lines, line);  // |---|---|
  while (std::getline(lines, line)) {
    const auto row = table_row(line);
    if (!row) break;
    rows.push_back(*row);
  }
  return rows;
}

layering allowed_edges(const std::string& page) {
  layering allowed;
  for (const auto& [folder, cell] : table_rows(page)) {
    const auto names = split_list(cell);
    allowed[folder] = std::set<std::string>(names.begin(), names.end());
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

// The path of `#include "path"` on this line; empty for any other line.
std::string included_path(const std::string& line) {
  std::string_view rest = line;
  const auto text_start = rest.find_first_not_of(" \t");
  if (text_start == std::string_view::npos || rest[text_start] != '#') return "";
  rest.remove_prefix(text_start + 1);
  rest.remove_prefix(std::min(rest.find_first_not_of(" \t"), rest.size()));
  if (!rest.starts_with("include")) return "";
  rest.remove_prefix(7);
  rest.remove_prefix(std::min(rest.find_first_not_of(" \t"), rest.size()));
  if (!rest.starts_with('"')) return "";
  const auto close = rest.find('"', 1);
  return close == std::string_view::npos ? "" : std::string(rest.substr(1, close - 1));
}

struct include_edge {
  std::string file, from, to;
};

std::vector<include_edge> include_edges() {
  std::vector<include_edge> edges;
  for (const auto& entry : fs::recursive_directory_iterator(kSource / "src")) {
    if (!entry.is_regular_file()) continue;
    const auto ext = entry.path().extension();
    if (ext != ".h" && ext != ".cpp") continue;
    const std::string file = fs::relative(entry.path(), kSource / "src").generic_string();
    std::stringstream lines(read_text(entry.path()));
    for (std::string line; std::getline(lines, line);) {
      const std::string included = included_path(line);
      if (included.empty()) continue;
      const std::string to = folder_of(included);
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

// Every edge of the table is one that some include takes, so that the page
// tells a reader of no tie that the code does not have.
TEST(IncludeLayering, EveryEdgeOfTheTableIsTakenBySomeInclude) {
  const layering allowed = allowed_edges(read_text(kSource / "docs" / "architecture.md"));
  ASSERT_GE(allowed.size(), 10u) << "the table of docs/architecture.md was not found";
  layering used;
  for (const include_edge& e : include_edges()) used[e.from].insert(e.to);
  for (const auto& [folder, below] : allowed) {
    for (const std::string& to : below) {
      EXPECT_TRUE(used[folder].contains(to))
          << "the table lets " << folder << "/ include " << to << "/, which no file of src/"
          << folder << "/ does: take the edge out";
    }
  }
}

// The table itself has no cycle: each folder includes only folders listed
// above it, so the order of its rows is an order of building.
TEST(IncludeLayering, TheTableListsEachFolderAfterEveryFolderItMayInclude) {
  const std::string page = read_text(kSource / "docs" / "architecture.md");
  const layering allowed = allowed_edges(page);
  std::set<std::string> seen;
  for (const auto& [folder, cell] : table_rows(page)) {
    for (const std::string& below : allowed.at(folder)) {
      EXPECT_TRUE(seen.contains(below))
          << folder << " may include " << below << ", which the table lists later (or not at all)";
    }
    seen.insert(folder);
  }
}

}  // namespace
