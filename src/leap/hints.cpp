#include "leap/hints.h"

#include <algorithm>

#include "leap/directory_list.h"

namespace leap {

namespace {

std::string count_of(long long n, const char* unit) {
  return std::to_string(n) + " " + unit + (n == 1 ? "" : "s") + " ago";
}

// So many named at most; the rest are summed up.
constexpr std::size_t kListsNamed = 3;

// "12 in the list of /home, 3 in the list of /data and 4 in 2 other lists".
std::string where_else(const std::vector<matches_elsewhere>& elsewhere) {
  // Relies on the order given by matches_in_other_lists, so the lists named are those with the
  // most matches. Counts of 9, 5, 2, 1 and 1 name the first three and end in "2 in 2 other lists".
  std::vector<std::string> parts;
  for (std::size_t i = 0; i < elsewhere.size() && i < kListsNamed; ++i) {
    parts.push_back(std::to_string(elsewhere[i].count) + " in the list of " + elsewhere[i].root);
  }
  if (elsewhere.size() > kListsNamed) {
    std::size_t rest = 0;
    for (std::size_t i = kListsNamed; i < elsewhere.size(); ++i) rest += elsewhere[i].count;
    const std::size_t lists = elsewhere.size() - kListsNamed;
    parts.push_back(std::to_string(rest) + " in " + std::to_string(lists) + " other list" +
                    (lists == 1 ? "" : "s"));
  }
  std::string text;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    // The last part is joined by " and ", those before it by commas; two parts give just "A and
    // B".
    if (i > 0) text += i + 1 == parts.size() ? " and " : ", ";
    text += parts[i];
  }
  return text;
}

}  // namespace

std::string describe_age(std::chrono::seconds age) {
  constexpr long long minute = 60;
  constexpr long long hour = 60 * minute;
  constexpr long long day = 24 * hour;
  const long long s = age.count();
  if (s < minute) return "just now";
  if (s < hour) return count_of(s / minute, "minute");
  if (s < 2 * day) return count_of(s / hour, "hour");
  return count_of(s / day, "day");
}

std::string no_match_hint(const no_match& facts) {
  std::string line = "leap: no directory in the list of the ";
  line.append(facts.drive_word).append(" ").append(facts.root);
  line.append(" contains \"").append(facts.text).append("\"");
  if (facts.list_age) line.append(" (list made ").append(describe_age(*facts.list_age)).append(")");
  if (facts.elsewhere.empty())
    return line.append("; leap /rr walks ").append(facts.root).append(" again");
  // A walk of this drive again cannot find what lies on another.
  const bool one = facts.elsewhere.size() == 1 && facts.elsewhere[0].count == 1;
  return line.append(", but ")
      .append(where_else(facts.elsewhere))
      .append(one ? " does" : " do")
      .append(" (leap searches the current directory's ")
      .append(facts.drive_word)
      .append(": cd there first)");
}

std::vector<matches_elsewhere> matches_in_other_lists(file_system& fs, const record_store& store,
                                                      const std::vector<drive_info>& drives,
                                                      const matcher& wanted) {
  std::vector<matches_elsewhere> found;
  for (const drive_info& drive : drives) {
    const auto count = count_matches_in_list(fs, list_file_name(store, drive.list_name), wanted);
    // An unreadable list and one without matches are both left out, so an empty result sends
    // no_match_hint to its advice to walk again.
    if (count && *count > 0) found.push_back({drive.root, *count});
  }
  // Stable, so that drives with equal counts keep the order in which they were passed.
  std::stable_sort(
      found.begin(), found.end(),
      [](const matches_elsewhere& a, const matches_elsewhere& b) { return a.count > b.count; });
  return found;
}

std::string stale_entry_hint(std::string_view path, std::string_view drive_word) {
  std::string line = "leap: ";
  return line.append(path)
      .append(" is listed but no longer exists: the list is out of date; leap /rr walks the ")
      .append(drive_word)
      .append(" again");
}

}  // namespace leap
