// macOS: a component at a time (O_NOFOLLOW_ANY would need macOS 11).
#include <fcntl.h>

#include "posix/files/real_directory.h"

namespace leap::posix {

int open_real_directory(const std::string& path) {
  return open_real_directory_by_components(path, O_RDONLY);
}

}  // namespace leap::posix
