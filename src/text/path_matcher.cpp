#include "text/path_matcher.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

#include "text/text_search.h"

namespace leap {

namespace {

// ASCII letters upper-case the same way under every character set of the
// program; other bytes are left alone here.
constexpr std::array<unsigned char, 256> kAsciiUpper = [] {
  std::array<unsigned char, 256> table{};
  for (int b = 0; b < 256; ++b) {
    table[b] = static_cast<unsigned char>(b >= 'a' && b <= 'z' ? b - 'a' + 'A' : b);
  }
  return table;
}();

bool is_ascii(std::string_view text) {
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + i, 8);
    if ((word & 0x8080808080808080ULL) != 0) return false;
  }
  for (; i < text.size(); ++i) {
    if (static_cast<unsigned char>(text[i]) >= 0x80) return false;
  }
  return true;
}

// Whether the upper-case form of the ASCII text `path` contains `part`,
// without making that form.
bool ascii_upper_contains(std::string_view path, std::string_view part) {
  if (part.size() > path.size()) return false;
  if (part.empty()) return true;
  const auto first = static_cast<unsigned char>(part[0]);
  const std::size_t last_start = path.size() - part.size();
  for (std::size_t i = 0; i <= last_start; ++i) {
    if (kAsciiUpper[static_cast<unsigned char>(path[i])] != first) continue;
    std::size_t k = 1;
    while (k < part.size() && kAsciiUpper[static_cast<unsigned char>(path[i + k])] ==
                                  static_cast<unsigned char>(part[k])) {
      ++k;
    }
    if (k == part.size()) return true;
  }
  return false;
}

}  // namespace

// Paths are mostly ASCII, searched here as they stand, a million of them
// without a copy. A path with any other byte takes the character set's own
// rule, which may turn such a byte into an ASCII letter (PC 82h into E,
// Unicode's dotless i into I).
bool path_matcher::matches(std::string_view path) const {
  if (is_ascii(path)) return ascii_upper_contains(path, search_text_);
  return find_text(chars_.to_upper(path), search_text_).has_value();
}

}  // namespace leap
