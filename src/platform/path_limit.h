// How a system counts the length of a path against the longest it can make
// current: POSIX counts bytes, Windows UTF-16 units, which a path of
// non-ASCII names has fewer of than UTF-8 bytes.
#pragma once

#include <cstddef>
#include <string_view>

namespace leap {

// The length of `text` (a path, or a name within one) in the system's own
// units. The length of a path is the sum of the lengths of its parts, so a
// walk can add a name's length to its parent's.
using path_length_counter = std::size_t (*)(std::string_view text);

// The length `count` gives of `text`; its bytes when there is no counter,
// which is the cheap case the POSIX walk takes.
inline std::size_t counted_length(std::string_view text, path_length_counter count) {
  return count == nullptr ? text.size() : count(text);
}

// The longest path a system can make current, and how it counts.
struct path_limit {
  // A limit in bytes; implicit, as a plain length is a length in bytes.
  path_limit(std::size_t longest_bytes) : longest(longest_bytes) {}
  path_limit(std::size_t longest_length, path_length_counter counter)
      : longest(longest_length), count(counter) {}

  bool exceeded_by(std::string_view path) const { return counted_length(path, count) > longest; }

  std::size_t longest;
  path_length_counter count = nullptr;
};

}  // namespace leap
