// Linux: transparent huge pages, asked for with madvise().
#include <sys/mman.h>

#include "posix/files/huge_pages.h"

namespace leap::posix {

void ask_for_huge_pages(void* memory, std::size_t size) noexcept {
  ::madvise(memory, size, MADV_HUGEPAGE);
}

}  // namespace leap::posix
