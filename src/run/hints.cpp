#include "run/hints.h"

#include <algorithm>

#include "list/directory_list.h"

namespace leap {

namespace {

std::string count_of(long long n, const char* unit) {
  return std::to_string(n) + " " + unit + (n == 1 ? "" : "s") + " ago";
}

// So many named at most; the rest are summed up.
constexpr std::size_t kListsNamed = 3;

// "12 in the list of /home, 3 in the list of /data and 4 in 2 other lists".
std::string where_else(const std::vector<matches_elsewhere>& elsewhere) {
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
    if (i > 0) text += i + 1 == parts.size() ? " and " : ", ";
    text += parts[i];
  }
  return text;
}

bool one_match(const std::vector<matches_elsewhere>& elsewhere) {
  return elsewhere.size() == 1 && elsewhere[0].count == 1;
}

// A walk of this drive again cannot find what lies on another.
std::string cd_there_first(std::string_view drive_word) {
  return std::string(" (leap searches the current directory's ")
      .append(drive_word)
      .append(": cd there first)");
}

}  // namespace

std::string describe_list_age(std::chrono::seconds age) {
  constexpr long long minute = 60;
  constexpr long long hour = 60 * minute;
  constexpr long long day = 24 * hour;
  const long long s = age.count();
  if (s < 0) return "list dated ahead of the clock";
  if (s < minute) return "list made just now";
  if (s < hour) return "list made " + count_of(s / minute, "minute");
  if (s < 2 * day) return "list made " + count_of(s / hour, "hour");
  return "list made " + count_of(s / day, "day");
}

std::string no_match_hint(const no_match& facts) {
  std::string line = "leap: no directory in the list of the ";
  line.append(facts.drive_word).append(" ").append(facts.root);
  line.append(" contains \"").append(facts.text).append("\"");
  if (facts.walked) {
    line.append(" (list made by this run)");
  } else if (facts.list_age) {
    line.append(" (").append(describe_list_age(*facts.list_age)).append(")");
  }
  if (!facts.elsewhere.empty()) {
    return line.append(", but ")
        .append(where_else(facts.elsewhere))
        .append(one_match(facts.elsewhere) ? " does" : " do")
        .append(cd_there_first(facts.drive_word));
  }
  // Walking again just after a walk would find nothing new.
  if (facts.walked) return line;
  return line.append("; leap /rr walks ").append(facts.root).append(" again");
}

std::string no_list_hint(const no_list& facts) {
  std::string line = "leap: the ";
  line.append(facts.drive_word).append(" ").append(facts.root).append(" has no list yet");
  if (!facts.elsewhere.empty()) {
    line.append(", but ")
        .append(where_else(facts.elsewhere))
        .append(one_match(facts.elsewhere) ? " contains \"" : " contain \"")
        .append(facts.text)
        .append("\"")
        .append(cd_there_first(facts.drive_word));
  }
  return line.append("; leap alone walks ").append(facts.root).append(" and makes its list");
}

std::vector<matches_elsewhere> matches_in_other_lists(file_system& fs, const record_store& store,
                                                      const std::vector<drive_info>& drives,
                                                      const matcher& wanted) {
  std::vector<matches_elsewhere> found;
  std::size_t bytes_left = other_lists_read_at_most;
  for (const drive_info& drive : drives) {
    const auto count =
        count_matches_in_list(fs, list_file_name(store, drive.list_name), wanted, bytes_left);
    if (count && *count > 0) found.push_back({drive.root, *count});
  }
  std::stable_sort(
      found.begin(), found.end(),
      [](const matches_elsewhere& a, const matches_elsewhere& b) { return a.count > b.count; });
  return found;
}

std::string stale_entry_hint(std::string_view path, std::string_view drive_word, bool walked) {
  std::string line = "leap: ";
  line.append(path);
  if (walked) {
    return line.append(" no longer exists: it was removed after this run walked the ")
        .append(drive_word);
  }
  return line
      .append(" is listed but no longer exists: the list is out of date; leap /rr walks the ")
      .append(drive_word)
      .append(" again");
}

std::string rescan_in_word_hint(const rescan_in_word& facts) {
  std::string line = "leap: the /rr in \"";
  line.append(facts.typed_line).append("\" walked the ").append(facts.drive_word);
  line.append(" ").append(facts.root).append(" and ");
  if (facts.typed_text.empty()) {
    line.append("left no text to look for");
  } else {
    line.append("cut the text to \"").append(facts.typed_text).append("\"");
  }
  return line.append("; leap -- ").append(facts.typed_line).append(" looks for it as it stands");
}

}  // namespace leap
