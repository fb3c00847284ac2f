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
  // Copies only where something is replaced, a run of what stands as it is
  // at a time: a progress line comes here once per directory.
  std::size_t kept = 0;  // text[kept, at) is still to be copied
  bool replaced = false;
  for (std::size_t at = 0; at < text.size();) {
    if (passes_as_is(static_cast<unsigned char>(text[at]))) {
      ++at;
      continue;
    }
    const glyph g = utf8_next_glyph(text.substr(at));
    if (g.shown.data() != text.data() + at) {
      if (!replaced) scratch.clear();
      scratch.append(text.substr(kept, at - kept)).append(g.shown);
      kept = at + g.length;
      replaced = true;
    }
    at += g.length;
  }
  if (!replaced) return text;
  scratch.append(text.substr(kept));
  return scratch;
}

}  // namespace leap
