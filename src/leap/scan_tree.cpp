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
void walk_tree(std::unique_ptr<directory_walk> root_walk, const std::string& root,
               const path_joiner& join, const std::function<void(const std::string&)>& visit) {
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
    visit(sub);
    std::unique_ptr<directory_walk> below = here.walk->descend();
    levels.push_back({std::move(below), std::move(sub)});
  }
}

void scan_tree(platform& p, record_store& store, const std::string& designator) {
  walk_tree(
      p.fs.walk_drive(designator), designator,
      [&](std::string_view dir, std::string_view name) { return p.fs.join_path(dir, name); },
      [&](const std::string& sub) {
        store.append_record(record_kind::directories, sub);
        p.screen.write_formatted("Searching..%-65s\r", {sub});
      });
}

}  // namespace leap
