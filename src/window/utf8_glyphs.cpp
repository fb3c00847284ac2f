#include "window/utf8_glyphs.h"

#include "text/terminal_safe.h"
#include "text/unicode.h"
#include "text/utf8.h"
#include "text/utf8_charset.h"

namespace leap {

namespace {

constexpr std::string_view kReplacement = "?";

// The terminal-safe rule for the terminal's and the console's text, UTF-8.
const utf8_charset kUtf8;

}  // namespace

glyph utf8_next_glyph(std::string_view text) {
  const safe_character c = next_safe_character(text, kUtf8);
  if (c.what != safe_character::kind::shown) return {c.length, 1, kReplacement};
  if (c.length == 1) return {1, 1, text.substr(0, 1)};
  const int width = unicode_width(utf8_decode(text.substr(0, c.length)));
  if (width < 0) return {c.length, 1, kReplacement};  // unassigned, surrogates
  return {c.length, width, text.substr(0, c.length)};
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

}  // namespace leap
