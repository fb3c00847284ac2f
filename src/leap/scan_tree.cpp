#include "leap/scan_tree.h"

#include <memory>
#include <string_view>
#include <utility>
#include <vector>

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

// The path as one line of text: control characters, a line end among them,
// shown as "?".
std::string shown_on_one_line(std::string path) {
  for (char& c : path) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  }
  return path;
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
  walk_drive_into(p, store, designator, [&](const std::string& sub) {
    p.screen.write_formatted("Searching..%-65s\r", {sub});
  });
}

void scan_tree_without_progress(platform& p, record_store& store, const std::string& designator) {
  walk_drive_into(p, store, designator, [](const std::string&) {});
}

void report_left_out(platform& p, const walk_summary& summary) {
  if (summary.left_out == 0) return;
  const bool one = summary.left_out == 1;
  p.proc.hint("leap: left out " + std::to_string(summary.left_out) +
              (one ? " directory, and all below it, as its path is"
                   : " directories, and all below them, as their paths are") +
              " longer than " + std::to_string(p.fs.longest_path()) +
              (p.fs.path_length() == nullptr ? " bytes" : " characters") +
              (one ? ": " : "; the first: ") + shown_on_one_line(summary.first_left_out));
}

}  // namespace leap
