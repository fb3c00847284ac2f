#include "menu/item_text.h"

#include <vector>

namespace leap {

namespace {

struct character_span {
  std::size_t offset;
  int width;
};

// The characters of `text` as the screen splits them, with their widths.
std::vector<character_span> characters_of(const window_layer& screen, std::string_view text) {
  std::vector<character_span> spans;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t length =
        static_cast<std::size_t>(screen.character_length(static_cast<unsigned char>(text[at])));
    if (length < 1 || length > text.size() - at) length = 1;
    spans.push_back({at, screen.text_width(text.substr(at, length))});
    at += length;
  }
  return spans;
}

}  // namespace

std::string_view item_text(const window_layer& screen, std::string_view item, int width,
                           std::string& buffer) {
  if (screen.text_width(item) <= width) return item;
  const int room = width - screen.text_width(screen.cut_mark());
  const auto spans = characters_of(screen, item);
  std::size_t start = item.size();
  int used = 0;
  for (auto span = spans.rbegin(); span != spans.rend(); ++span) {
    if (used + span->width > room) break;
    used += span->width;
    start = span->offset;
  }
  buffer.assign(screen.cut_mark());
  buffer.append(item.substr(start));
  return buffer;
}

}  // namespace leap
