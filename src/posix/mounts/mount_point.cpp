#include "posix/mounts/mount_point.h"

#include <cstdio>

#include "posix/mounts/device_root.h"
#include "posix/mounts/mount_table.h"

namespace leap::posix {

std::string mount_point_of(const std::string& real_path) {
  return mount_point_in(drive_mount_points(), real_path);
}

std::optional<std::vector<std::string>> drive_mount_points() {
  auto points = mount_points();
  if (!points) return std::nullopt;
  return drive_points_among(std::move(*points));
}

std::string mount_point_in(const std::optional<std::vector<std::string>>& table,
                           const std::string& real_path) {
  return table ? mount_point_among(real_path, *table) : device_root_of(real_path);
}

std::string mount_point_among(const std::string& real_path,
                              const std::vector<std::string>& points) {
  // Of equal mount points the one mounted last wins: it is the visible one.
  std::string best = "/";
  for (const std::string& point : points) {
    if (holds_path(point, real_path) && point.size() >= best.size()) best = point;
  }
  return best;
}

std::vector<std::string> without_data_volume(std::vector<std::string> points) {
  std::erase(points, data_volume);
  return points;
}

bool holds_path(const std::string& mount_point, const std::string& path) {
  if (mount_point == "/") return !path.empty() && path[0] == '/';
  if (!path.starts_with(mount_point)) return false;
  return path.size() == mount_point.size() || path[mount_point.size()] == '/';
}

std::string unescape_mountinfo(const std::string& field) {
  std::string out;
  for (std::size_t i = 0; i < field.size(); ++i) {
    const auto octal = [&](std::size_t at) { return field[at] >= '0' && field[at] <= '7'; };
    if (field[i] == '\\' && i + 3 < field.size() && octal(i + 1) && octal(i + 2) && octal(i + 3)) {
      out.push_back(static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                                      (field[i + 3] - '0')));
      i += 3;
    } else {
      out.push_back(field[i]);
    }
  }
  return out;
}

std::uint64_t fnv1a_64(std::string_view bytes) {
  std::uint64_t hash = 0xcbf29ce484222325;  // the offset basis
  for (const char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3;  // the 64-bit FNV prime
  }
  return hash;
}

namespace {

// The escaped name cut to at most `room` bytes between whole escapes, so
// that no "\xNN" is split.
std::string_view start_of(std::string_view escaped, std::size_t room) {
  std::size_t at = 0;
  while (at < escaped.size()) {
    const std::size_t next = escaped[at] == '\\' ? at + 4 : at + 1;
    if (next > room) break;
    at = next;
  }
  return escaped.substr(0, at);
}

}  // namespace

std::string escape_mount_point(const std::string& mount_point) {
  std::string out;
  bool separator_pending = false;
  for (const char ch : mount_point) {
    // Leading, trailing and doubled slashes make no component.
    if (ch == '/') {
      separator_pending = !out.empty();
      continue;
    }
    if (separator_pending) out.push_back('-'), separator_pending = false;
    const auto c = static_cast<unsigned char>(ch);
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == ':' || c == '_' || (c == '.' && !out.empty());
    if (plain) {
      out.push_back(ch);
    } else {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    }
  }
  if (out.empty()) return "-";
  if (out.size() <= longest_list_name) return out;
  // Too long for a file name: its start, and the hash of the whole mount
  // point after a "~", which no escaped name holds, so that a cut name is
  // never another mount point's whole one.
  char hash[18];
  std::snprintf(hash, sizeof hash, "~%016llx",
                static_cast<unsigned long long>(fnv1a_64(mount_point)));
  return std::string(start_of(out, longest_list_name - (sizeof hash - 1))) + hash;
}

}  // namespace leap::posix
