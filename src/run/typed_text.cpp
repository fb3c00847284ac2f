#include "run/typed_text.h"

namespace leap {

std::string_view typed_part(const charset& chars, std::string_view typed, std::size_t start,
                            std::size_t size) {
  const std::size_t end = start + size;
  std::size_t from = typed.size();
  std::size_t to = typed.size();
  std::size_t upper_at = 0;  // where the upper-case form of typed[i] begins
  for (std::size_t i = 0; i < typed.size();) {
    const std::size_t length = chars.character_length(typed.substr(i));
    const std::size_t upper_end = upper_at + chars.to_upper(typed.substr(i, length)).size();
    if (from == typed.size() && upper_end > start) from = i;
    if (upper_at >= end) {
      to = i;
      break;
    }
    upper_at = upper_end;
    i += length;
  }
  if (size == 0 || from >= to) return typed.substr(from, 0);
  return typed.substr(from, to - from);
}

}  // namespace leap
