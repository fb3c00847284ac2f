#include "text/utf8_charset.h"

#include "text/unicode.h"
#include "text/utf8.h"

namespace leap {

namespace {

char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// `ascii` maps the ASCII letters as `map` does, without a call per byte:
// a path is mostly ASCII, and every path is mapped once per search.
template <char32_t (*map)(char32_t), char (*ascii)(char)>
std::string map_case(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    std::size_t run = i;
    while (run < text.size() && static_cast<unsigned char>(text[run]) < 0x80) ++run;
    if (run > i) {
      const std::size_t at = out.size();
      out.append(text.substr(i, run - i));
      for (std::size_t k = at; k < out.size(); ++k) out[k] = ascii(out[k]);
      i = run;
      continue;
    }
    const std::size_t length = utf8_sequence_length(text.substr(i));
    if (length == 0) {
      out.push_back(text[i]);  // not UTF-8: the byte stays
      ++i;
      continue;
    }
    utf8_append(out, map(utf8_decode(text.substr(i, length))));
    i += length;
  }
  return out;
}

}  // namespace

std::string utf8_charset::to_upper(std::string_view text) const {
  return map_case<unicode_upper, ascii_upper>(text);
}

std::string utf8_charset::to_lower(std::string_view character) const {
  return map_case<unicode_lower, ascii_lower>(character);
}

bool utf8_charset::is_letter(unsigned char byte) const {
  return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || byte >= 0x80;
}

std::size_t utf8_charset::character_length(std::string_view text) const {
  const std::size_t length = utf8_sequence_length(text);
  return length == 0 ? 1 : length;
}

}  // namespace leap
