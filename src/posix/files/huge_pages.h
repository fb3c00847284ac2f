// Asking the system to back memory with huge pages, where it has them
// (huge_pages_linux.cpp: transparent huge pages; huge_pages_macos.cpp:
// nothing to ask). A fault of a fresh page, not a copy, is most of the cost
// of reading a large file into memory, and a huge page takes one fault for
// 512 small ones.
#pragma once

#include <cstddef>

namespace leap::posix {

// `memory` is `size` bytes of a private anonymous mapping. Only advice: the
// memory works the same whether or not the system takes it.
void ask_for_huge_pages(void* memory, std::size_t size) noexcept;

}  // namespace leap::posix
