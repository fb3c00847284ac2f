#include "menu/item_text.h"

#include <algorithm>
#include <vector>

namespace leap {

namespace {

// The most bytes a cell is taken to hold (a character with several
// combining marks). Only this many bytes per cell of the row are looked at,
// at the item's start and at its end, so that showing a path of a hundred
// megabytes costs what showing a short one does.
constexpr std::size_t kBytesPerCell = 32;

struct character_span {
  std::size_t offset;
  int width;
};

// The characters of `text`, with their widths on the screen.
std::vector<character_span> characters_of(const window_layer& screen, const charset& chars,
                                          std::string_view text) {
  std::vector<character_span> spans;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t length = chars.character_length(text.substr(at));
    if (length < 1 || length > text.size() - at) length = 1;
    spans.push_back({at, screen.text_width(text.substr(at, length))});
    at += length;
  }
  return spans;
}

}  // namespace

std::string_view item_text(const window_layer& screen, const charset& chars, std::string_view item,
                           int width, std::string& buffer) {
  const std::size_t looked_at = (static_cast<std::size_t>(std::max(width, 0)) + 1) * kBytesPerCell;
  // Longer than that, it cannot fit (short of being all marks of no width).
  if (item.size() <= looked_at && screen.text_width(item) <= width) return item;
  const int room = width - screen.text_width(screen.cut_mark());
  // Characters are told apart from the start of the item's last bytes; one
  // cut there is told wrong, but it is shown only when all those bytes fit
  // the row, which takes marks of no width.
  const std::size_t tail_at = item.size() - std::min(item.size(), looked_at);
  const auto spans = characters_of(screen, chars, item.substr(tail_at));
  std::size_t start = item.size();
  int used = 0;
  for (auto span = spans.rbegin(); span != spans.rend(); ++span) {
    if (used + span->width > room) break;
    used += span->width;
    start = tail_at + span->offset;
  }
  buffer.assign(screen.cut_mark());
  buffer.append(item.substr(start));
  return buffer;
}

}  // namespace leap
