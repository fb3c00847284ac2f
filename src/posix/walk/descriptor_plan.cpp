#include "posix/walk/descriptor_plan.h"

#include <fcntl.h>
#include <sys/resource.h>

#include <algorithm>

#include "posix/walk/directory_entries.h"

namespace leap::posix {

namespace {

// Beyond this many, the descriptors open now are not counted one by one:
// the walk's share is then far more than it can use.
constexpr int counted_limit = 4096;

}  // namespace

int spare_descriptors() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return 256;
  const rlim_t most = rlim_t{1} << 20;
  const int soft = static_cast<int>(
      limit.rlim_cur == RLIM_INFINITY ? most : std::min<rlim_t>(limit.rlim_cur, most));
  int open = 0;
  for (int fd = 0; fd < std::min(soft, counted_limit); ++fd) {
    if (fcntl(fd, F_GETFD) != -1) ++open;
  }
  return soft - open;
}

handle_plan plan_descriptors(int spare, int requested) {
  // A reader holds the directory it reads (and what reading it takes), or
  // while it opens one name by name the one before it as well.
  const int per_reader = 2 + descriptors_per_read;
  const int root = 1;
  if (spare < root + per_reader) return {.workers = 0, .parents = 0, .whole_paths = true};
  // Each reader is given as many parents' descriptors again as its own.
  const int readers = std::clamp((spare - root) / (2 * per_reader), 1, 1 + std::max(0, requested));
  int parents = spare - root - readers * per_reader;
  // With descriptors aplenty a quarter stays with the rest of the program.
  if (spare > 64) parents -= spare / 4;
  return {.workers = readers - 1, .parents = parents, .whole_paths = false};
}

}  // namespace leap::posix
