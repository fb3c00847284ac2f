#include "posix/mounts/visible_mounts.h"

#include <string_view>
#include <unordered_map>

namespace leap::posix {

namespace {

constexpr std::size_t none = static_cast<std::size_t>(-1);

// The directory above `path` ("/" above "/a"); empty above "/".
std::string_view parent_path(std::string_view path) {
  if (path.size() <= 1) return {};
  const auto slash = path.rfind('/');
  return slash == 0 || slash == std::string_view::npos ? "/" : path.substr(0, slash);
}

class visibility {
 public:
  explicit visibility(const std::vector<mount_record>& table)
      : table_(table),
        parent_(table.size(), none),
        covered_(table.size(), false),
        state_(table.size(), unknown),
        on_parent_(table.size()) {
    std::unordered_map<std::uint64_t, std::size_t> at;
    for (std::size_t i = 0; i < table.size(); ++i) at[table[i].id] = i;
    for (std::size_t i = 0; i < table.size(); ++i) {
      const auto p = at.find(table[i].parent);
      if (p == at.end() || p->second == i) continue;
      parent_[i] = p->second;
      // The last of a place's mounts on one parent is the one lookup finds.
      on_parent_[p->second][table[i].point] = i;
      if (table[i].point == table[p->second].point) covered_[p->second] = true;
    }
  }

  bool visible(std::size_t i) { return reachable(i) && !covered_[i]; }

 private:
  enum state : char { unknown, visiting, yes, no };

  // Whether lookup of the mount point reaches this mount's root (or what is
  // mounted on it).
  bool reachable(std::size_t i) {
    if (state_[i] == visiting) return false;  // a table that goes round
    if (state_[i] != unknown) return state_[i] == yes;
    state_[i] = visiting;
    const bool result = found_by_lookup(i);
    state_[i] = result ? yes : no;
    return result;
  }

  bool found_by_lookup(std::size_t i) {
    const std::size_t p = parent_[i];
    if (p == none) return true;
    const std::string& point = table_[i].point;
    // On its parent's own root it replaces the parent; elsewhere the parent
    // must show its own directories.
    if (point == table_[p].point ? !reachable(p) : !visible(p)) return false;
    const auto& siblings = on_parent_[p];
    if (siblings.at(point) != i) return false;  // mounted over later on the same place
    for (std::string_view above = parent_path(point); !above.empty(); above = parent_path(above)) {
      const auto s = siblings.find(std::string(above));
      if (s != siblings.end() && s->second != i) return false;
    }
    return true;
  }

  const std::vector<mount_record>& table_;
  std::vector<std::size_t> parent_;
  std::vector<bool> covered_;
  std::vector<state> state_;
  std::vector<std::unordered_map<std::string, std::size_t>> on_parent_;  // by mount point
};

}  // namespace

std::vector<std::string> visible_mount_points(const std::vector<mount_record>& table) {
  visibility lookup(table);
  std::vector<std::string> points;
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (lookup.visible(i)) points.push_back(table[i].point);
  }
  return points;
}

}  // namespace leap::posix
