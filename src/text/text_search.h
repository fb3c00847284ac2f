// Byte-exact search of one text inside another.
#pragma once

#include <optional>
#include <string_view>

namespace leap {

// The 1-based position of the first occurrence of `part` in `text`, bytes
// compared exactly; none when part is longer than text or does not occur.
// The empty part occurs at position 1.
std::optional<std::size_t> find_text(std::string_view text, std::string_view part);

}  // namespace leap
