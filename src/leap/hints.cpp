#include "leap/hints.h"

namespace leap {

namespace {

std::string count_of(long long n, const char* unit) {
  return std::to_string(n) + " " + unit + (n == 1 ? "" : "s") + " ago";
}

}  // namespace

std::string describe_age(std::chrono::seconds age) {
  const long long s = age.count();
  if (s < 60) return "just now";
  if (s < 60 * 60) return count_of(s / 60, "minute");
  if (s < 48 * 60 * 60) return count_of(s / (60 * 60), "hour");
  return count_of(s / (24 * 60 * 60), "day");
}

std::string no_match_hint(std::string_view root, std::string_view text,
                          std::optional<std::chrono::seconds> list_age) {
  std::string line = "leap: no directory in the list of ";
  line.append(root).append(" contains \"").append(text).append("\"");
  if (list_age) line.append(" (list made ").append(describe_age(*list_age)).append(")");
  return line.append("; leap /rr walks ").append(root).append(" again");
}

std::string stale_entry_hint(std::string_view path) {
  std::string line = "leap: ";
  return line.append(path).append(
      " is listed but no longer exists: the list is out of date; leap /rr walks the drive again");
}

}  // namespace leap
