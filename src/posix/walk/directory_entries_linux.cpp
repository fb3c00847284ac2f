// Linux: the entries come straight from getdents64 into a large buffer, which
// costs one system call per few hundred entries instead of readdir's extra
// calls.
#include <dirent.h>

#include <cerrno>
#include <cstddef>
#include <cstring>

#include "posix/walk/directory_entries.h"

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

}  // namespace leap::posix
