#include "window/utf8_glyphs.h"

#include <algorithm>
#include <string>

#include "text/unicode.h"
#include "text/utf8.h"

namespace leap {

namespace {

constexpr std::string_view kReplacement = "?";

}  // namespace

glyph utf8_next_glyph(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text.front());
  if (lead < 0x80) {
    const bool control = lead < 0x20 || lead == 0x7f;
    return {1, 1, control ? kReplacement : text.substr(0, 1)};
  }
  const std::size_t length = utf8_sequence_length(text);
  if (length == 0) return {1, 1, kReplacement};
  const int width = unicode_width(utf8_decode(text.substr(0, length)));
  if (width < 0) return {length, 1, kReplacement};  // C1 controls, unassigned
  return {length, width, text.substr(0, length)};
}

int utf8_width(std::string_view text) {
  int width = 0;
  while (!text.empty() && static_cast<unsigned char>(text.front()) < 0x80) {
    ++width;  // every ASCII byte, "?" for a control, takes one cell
    text.remove_prefix(1);
  }
  while (!text.empty()) {
    const glyph g = utf8_next_glyph(text);
    width += g.width;
    text.remove_prefix(g.length);
  }
  return width;
}

namespace {

bool passes_as_is(unsigned char byte) {
  return (byte >= 0x20 && byte < 0x7f) || byte == '\n' || byte == '\r' || byte == '\t';
}

}  // namespace

std::string_view terminal_safe(std::string_view text, std::string& scratch) {
  const auto plain = std::find_if_not(
      text.begin(), text.end(), [](char c) { return passes_as_is(static_cast<unsigned char>(c)); });
  if (plain == text.end()) return text;
  scratch.assign(text.begin(), plain);
  text.remove_prefix(static_cast<std::size_t>(plain - text.begin()));
  while (!text.empty()) {
    if (passes_as_is(static_cast<unsigned char>(text.front()))) {
      scratch += text.front();
      text.remove_prefix(1);
      continue;
    }
    const glyph g = utf8_next_glyph(text);
    scratch += g.shown;
    text.remove_prefix(g.length);
  }
  return scratch;
}

}  // namespace leap
