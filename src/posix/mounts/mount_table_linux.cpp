// Linux: the mount table from /proc/self/mountinfo, whose lines are in mount
// order and say which mount each is mounted on.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "posix/mounts/mount_point.h"
#include "posix/mounts/mount_table.h"
#include "posix/mounts/visible_mounts.h"

namespace leap::posix {

namespace {

// The whole of a file the kernel makes as it is read, in large reads: each
// read of /proc/self/mountinfo costs the kernel a walk to where it stopped.
bool read_whole(const char* name, std::string& bytes) {
  const int fd = ::open(name, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  constexpr std::size_t piece = std::size_t{128} * 1024;
  const std::unique_ptr<char[]> buffer(new char[piece]);
  for (;;) {
    const ssize_t n = ::read(fd, buffer.get(), piece);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ::close(fd);
      return n == 0;
    }
    bytes.append(buffer.get(), static_cast<std::size_t>(n));
  }
}

// The next field of `line` (separated by single blanks), taken off it.
std::string_view next_field(std::string_view& line) {
  const auto blank = line.find(' ');
  const std::string_view field = line.substr(0, blank);
  line.remove_prefix(blank == std::string_view::npos ? line.size() : blank + 1);
  return field;
}

bool parse_number(std::string_view field, std::uint64_t& number) {
  if (field.empty() || field.size() > 19) return false;
  number = 0;
  for (const char c : field) {
    if (c < '0' || c > '9') return false;
    number = number * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return true;
}

// A line: mount id, parent id, major:minor, root, mount point, ...
bool parse_line(std::string_view line, mount_record& mount) {
  if (!parse_number(next_field(line), mount.id)) return false;
  if (!parse_number(next_field(line), mount.parent)) return false;
  next_field(line);  // major:minor
  next_field(line);  // the root of the mount within its file system
  const std::string_view point = next_field(line);
  if (point.empty()) return false;
  mount.point = unescape_mountinfo(std::string(point));
  return true;
}

}  // namespace

std::optional<std::vector<std::string>> mount_points() {
  std::string bytes;
  if (!read_whole("/proc/self/mountinfo", bytes)) return std::nullopt;
  std::vector<mount_record> table;
  for (std::string_view rest = bytes; !rest.empty();) {
    const auto end = rest.find('\n');
    mount_record mount;
    if (parse_line(rest.substr(0, end), mount)) table.push_back(std::move(mount));
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
  }
  // Every system has its root mounted: a table without it was not read.
  if (table.empty()) return std::nullopt;
  // A mount hidden under another is no mount point: lookup never reaches it.
  return visible_mount_points(table);
}

std::vector<std::string> drive_points_among(std::vector<std::string> points) { return points; }

}  // namespace leap::posix
