#include "text/utf8_charset.h"

#include "text/unicode.h"
#include "text/utf8.h"

namespace leap {

namespace {

std::string map_case(std::string_view text, char32_t (*map)(char32_t)) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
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
  return map_case(text, unicode_upper);
}

std::string utf8_charset::to_lower(std::string_view character) const {
  return map_case(character, unicode_lower);
}

bool utf8_charset::is_letter(unsigned char byte) const {
  return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || byte >= 0x80;
}

std::size_t utf8_charset::character_length(std::string_view text) const {
  const std::size_t length = utf8_sequence_length(text);
  return length == 0 ? 1 : length;
}

}  // namespace leap
