// macOS: no advice asks for huge pages; the memory stays in small ones.
#include "posix/files/huge_pages.h"

namespace leap::posix {

void ask_for_huge_pages(void*, std::size_t) noexcept {}

}  // namespace leap::posix
