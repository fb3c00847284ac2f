/*
 * Cuts UTF-8 text into glyphs, each with its byte length, its width in terminal cells and the
 * bytes to show. The lead byte gives the expected length, the decoder checks the rest, and the C
 * library supplies the width. Control characters and malformed bytes become a one-cell "?", so
 * measuring text and filtering it for output agree on them, except that the filter keeps newline,
 * carriage return and tab.
 */
#include "posix/terminal/utf8_glyphs.h"

#include <locale.h>
#include <wchar.h>

#include <algorithm>
#include <string>

namespace leap::posix {

namespace {

constexpr std::string_view kReplacement = "?";

// The code point of a well-formed sequence of `length` bytes, or -1.
long decode(std::string_view text, int length) {
  if (static_cast<int>(text.size()) < length) return -1;
  const auto byte = [&](int i) { return static_cast<unsigned char>(text[i]); };
  static constexpr unsigned char kLeadMask[] = {0, 0x7f, 0x1f, 0x0f, 0x07};
  long cp = byte(0) & kLeadMask[length];
  for (int i = 1; i < length; ++i) {
    if ((byte(i) & 0xc0) != 0x80) return -1;
    cp = (cp << 6) | (byte(i) & 0x3f);
  }
  static constexpr long kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  // A longer form than needed is refused: E0 80 AF decodes to 0x2F, below the 0x800 that three
  // bytes must reach.
  const bool overlong = cp < kLeast[length];
  const bool surrogate = cp >= 0xd800 && cp <= 0xdfff;
  if (overlong || surrogate || cp > 0x10ffff) return -1;
  return cp;
}

// wcwidth() under a UTF-8 locale of its own, whatever locale the program
// runs in.
int code_point_width(long cp) {
  // Created once, on first use, and kept for the life of the process. uselocale() switches only
  // the calling thread, and the previous locale is put back before returning.
  static const locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  if (utf8 == static_cast<locale_t>(0)) return 1;
  const locale_t previous = uselocale(utf8);
  const int width = wcwidth(static_cast<wchar_t>(cp));
  uselocale(previous);
  return width;
}

}  // namespace

int utf8_lead_length(unsigned char lead) {
  if (lead >= 0xc2 && lead <= 0xdf) return 2;
  if (lead >= 0xe0 && lead <= 0xef) return 3;
  if (lead >= 0xf0 && lead <= 0xf4) return 4;
  return 1;
}

glyph utf8_next_glyph(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text.front());
  if (lead < 0x80) {
    const bool control = lead < 0x20 || lead == 0x7f;
    return {1, 1, control ? kReplacement : text.substr(0, 1)};
  }
  const int length = utf8_lead_length(lead);
  const long cp = length > 1 ? decode(text, length) : -1;
  // Only one byte is consumed, so a valid character right after a broken sequence is still found.
  if (cp < 0) return {1, 1, kReplacement};
  const int width = code_point_width(cp);
  if (width < 0) return {static_cast<std::size_t>(length), 1, kReplacement};  // C1 controls
  return {static_cast<std::size_t>(length), width,
          text.substr(0, static_cast<std::size_t>(length))};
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

// The result views either `text` itself, when nothing needs replacing, or `scratch`, so both must
// outlive it. For example, "a", Esc, "[m" comes back as "a?[m".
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

}  // namespace leap::posix
