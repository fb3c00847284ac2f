#include "run/scan_tree.h"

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

// The walk's progress line, "Searching.." and the directory just reached,
// written for every directory the device would show it for. A terminal
// shows one every few milliseconds and replaces the others unseen, so those
// are not even made; the newest is written when the walk ends, so that the
// line left is the last directory's, as if every one had been written.
class progress_line {
 public:
  explicit progress_line(platform& p) : p_(p) {}

  void reached(const std::string& path) {
    if (!p_.screen.progress_line_due()) {
      newest_.assign(path);
      behind_ = true;
      return;
    }
    behind_ = false;
    write(path);
  }

  void walk_ended() {
    if (behind_) write(newest_);
    behind_ = false;
  }

 private:
  void write(std::string_view path) {
    // A name holding a line end or an escape sequence must neither break
    // the line nor drive the terminal.
    p_.screen.write_formatted("Searching..%-65s\r", {terminal_safe(path, p_.chars, shown_)});
  }

  platform& p_;
  std::string shown_;   // reused for the text made safe
  std::string newest_;  // the newest path not written
  bool behind_ = false;
};

// The walk of a drive into `store`, `after_record` called after each record
// is appended; then the hint of what it left out.
walk_summary walk_drive_into(platform& p, record_store& store, const std::string& designator,
                             const std::function<void(const std::string&)>& after_record) {
  return walk_tree(
      p.fs.walk_drive(designator), designator,
      [&](std::string_view dir, std::string_view name) { return p.fs.join_path(dir, name); },
      {p.fs.longest_path(), p.fs.path_length()},
      [&](const std::string& sub) {
        store.append_record(record_kind::directories, sub);
        after_record(sub);
      });
}

}  // namespace

void scan_tree(platform& p, record_store& store, const std::string& designator) {
  progress_line progress(p);
  walk_summary summary;
  try {
    summary = walk_drive_into(p, store, designator,
                              [&](const std::string& sub) { progress.reached(sub); });
  } catch (...) {
    // A walk that fails leaves the line of the last directory it reached
    // above the error report, as it does when every line is written.
    progress.walk_ended();
    throw;
  }
  progress.walk_ended();
  report_left_out(p, summary);
}

void scan_tree_without_progress(platform& p, record_store& store, const std::string& designator) {
  report_left_out(p, walk_drive_into(p, store, designator, [](const std::string&) {}));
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
