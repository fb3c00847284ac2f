// Linux: the entries come straight from getdents64 into a large buffer, which
// costs one system call per few hundred entries instead of readdir's extra
// calls, and the mount points from /proc/self/mountinfo.
#include <dirent.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <sstream>

#include "posix/walk/directory_entries.h"
#include "posix/mounts/mount_point.h"

namespace leap::posix {

namespace {

constexpr std::size_t buffer_size = 64 * 1024;

entry_kind kind_of(unsigned char d_type) {
  switch (d_type) {
    case DT_DIR:
      return entry_kind::directory;
    case DT_UNKNOWN:
      return entry_kind::unknown;
    default:
      return entry_kind::other;
  }
}

}  // namespace

int read_directory_entries(int fd, std::vector<char>& buffer, entry_sink& sink) {
  if (buffer.size() < buffer_size) buffer.resize(buffer_size);
  for (;;) {
    const ssize_t got = getdents64(fd, buffer.data(), buffer.size());
    if (got == 0) return 0;
    if (got < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    for (ssize_t at = 0; at < got;) {
      const auto* entry = reinterpret_cast<const dirent64*>(buffer.data() + at);
      sink.entry(entry->d_name, kind_of(entry->d_type));
      at += entry->d_reclen;
    }
  }
}

std::vector<std::string> mount_points() {
  // Each line: mount id, parent id, major:minor, root, mount point, ...
  std::vector<std::string> points;
  std::ifstream mountinfo("/proc/self/mountinfo");
  std::string line;
  while (std::getline(mountinfo, line)) {
    std::istringstream fields(line);
    std::string id, parent, device, root, point;
    if (fields >> id >> parent >> device >> root >> point)
      points.push_back(unescape_mountinfo(point));
  }
  return points;
}

}  // namespace leap::posix
