/*
 * Uses string_view's own find and shifts its zero-based result by one.
 */
#include "text/text_search.h"

namespace leap {

std::optional<std::size_t> find_text(std::string_view text, std::string_view part) {
  const auto at = text.find(part);
  if (at == std::string_view::npos) return std::nullopt;
  return at + 1;
}

}  // namespace leap
