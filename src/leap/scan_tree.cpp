#include "leap/scan_tree.h"

#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "text/terminal_safe.h"

namespace leap {

namespace {

// One directory being walked: its walk and its stored path.
struct level {
  std::unique_ptr<directory_walk> walk;
  std::string path;
};

}  // namespace

// The walk keeps its own stack of levels instead of recursing, so that no
// depth of tree can exhaust the call stack.
walk_summary walk_tree(std::unique_ptr<directory_walk> root_walk, const std::string& root,
                       const path_joiner& join, path_limit limit,
                       const std::function<void(const std::string&)>& visit) {
  walk_summary summary;
  std::vector<level> levels;
  levels.push_back({std::move(root_walk), root});
  std::string_view name;
  while (!levels.empty()) {
    level& here = levels.back();
    if (!here.walk->next(name)) {
      levels.pop_back();
      continue;
    }
    if (name.starts_with('.')) continue;
    std::string sub = join(here.path, name);
    if (limit.exceeded_by(sub)) {
      if (summary.left_out++ == 0) summary.first_left_out = std::move(sub);
      continue;
    }
    visit(sub);
    std::unique_ptr<directory_walk> below = here.walk->descend();
    levels.push_back({std::move(below), std::move(sub)});
  }
  return summary;
}

namespace {

// Of a path too long to show whole, the characters kept of its start and of
// its end: enough to tell where it lies and what it is.
constexpr std::size_t kShownEachSide = 30;

// `path` cut to its first and last kShownEachSide characters with "..."
// between, when it is longer than that, and made safe to show.
std::string shortened(std::string_view path, const charset& chars) {
  std::vector<std::size_t> starts;  // where each character begins
  for (std::size_t at = 0; at < path.size(); at += chars.character_length(path.substr(at))) {
    starts.push_back(at);
  }
  std::string shown(path);
  if (starts.size() > 2 * kShownEachSide + 3) {
    shown = std::string(path.substr(0, starts[kShownEachSide])) + "..." +
            std::string(path.substr(starts[starts.size() - kShownEachSide]));
  }
  return terminal_safe(shown, chars);
}

}  // namespace

namespace {

// The walk of a drive into `store`, `after_record` called after each record
// is appended; then the hint of what it left out.
void walk_drive_into(platform& p, record_store& store, const std::string& designator,
                     const std::function<void(const std::string&)>& after_record) {
  const walk_summary summary = walk_tree(
      p.fs.walk_drive(designator), designator,
      [&](std::string_view dir, std::string_view name) { return p.fs.join_path(dir, name); },
      {p.fs.longest_path(), p.fs.path_length()},
      [&](const std::string& sub) {
        store.append_record(record_kind::directories, sub);
        after_record(sub);
      });
  report_left_out(p, summary);
}

}  // namespace

void scan_tree(platform& p, record_store& store, const std::string& designator) {
  walk_drive_into(p, store, designator, [&, shown = std::string()](const std::string& sub) mutable {
    // A name holding a line end or an escape sequence must neither break
    // the line nor drive the terminal.
    p.screen.write_formatted("Searching..%-65s\r", {terminal_safe(sub, p.chars, shown)});
  });
}

void scan_tree_without_progress(platform& p, record_store& store, const std::string& designator) {
  walk_drive_into(p, store, designator, [](const std::string&) {});
}

void report_left_out(platform& p, const walk_summary& summary) {
  if (summary.left_out == 0) return;
  const bool one = summary.left_out == 1;
  const std::string limit = std::to_string(p.fs.longest_path()) +
                            (p.fs.path_length() == nullptr ? " bytes" : " characters");
  p.proc.hint("leap: left out " + std::to_string(summary.left_out) +
              (one ? " directory, its path over " + limit + ": "
                   : " directories, paths over " + limit + "; the first: ") +
              shortened(summary.first_left_out, p.chars));
}

}  // namespace leap
