/*
 * Checks, decodes and encodes UTF-8, and changes the case of text through a C library locale that
 * the object creates and frees. Case mapping handles ASCII by arithmetic and sends each other
 * valid sequence through decode, the locale's table and encode. Bytes that form no valid sequence
 * pass through unchanged, so text in another encoding survives.
 */
#include "posix/text/utf8_charset.h"

#include <locale.h>
#include <wctype.h>

namespace leap::posix {

// Gives 0 for empty, cut short or malformed input, so a nonzero result means the sequence can be
// passed to utf8_decode. E0 80 80 has a valid shape but decodes to 0, below 0x800, and is refused.
std::size_t utf8_sequence_length(std::string_view text) {
  if (text.empty()) return 0;
  const auto b0 = static_cast<unsigned char>(text[0]);
  std::size_t length;
  char32_t min;
  if (b0 < 0x80) return 1;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2, min = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3, min = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4, min = 0x10000;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return 0;
  }
  const char32_t cp = utf8_decode(text.substr(0, length));
  // Overlong forms, surrogates and code points beyond Unicode are not UTF-8.
  if (cp < min || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return 0;
  return length;
}

// Does no checking: `s` must be exactly one sequence of one to four bytes, as its size alone picks
// the layout. E2 82 AC gives 0x2000 | 0x80 | 0x2C = 0x20AC.
char32_t utf8_decode(std::string_view s) {
  const auto b = [&](std::size_t i) {
    return static_cast<char32_t>(static_cast<unsigned char>(s[i]));
  };
  switch (s.size()) {
    case 1:
      return b(0);
    case 2:
      return ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
    case 3:
      return ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
    default:
      return ((b(0) & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) | (b(3) & 0x3F);
  }
}

void utf8_append(std::string& out, char32_t cp) {
  const auto put = [&](char32_t v) { out.push_back(static_cast<char>(v)); };
  if (cp < 0x80) {
    put(cp);
  } else if (cp < 0x800) {
    put(0xC0 | (cp >> 6)), put(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    put(0xE0 | (cp >> 12)), put(0x80 | ((cp >> 6) & 0x3F)), put(0x80 | (cp & 0x3F));
  } else {
    put(0xF0 | (cp >> 18)), put(0x80 | ((cp >> 12) & 0x3F)), put(0x80 | ((cp >> 6) & 0x3F)),
        put(0x80 | (cp & 0x3F));
  }
}

utf8_charset::utf8_charset() {
  // The case tables come from a UTF-8 locale, whatever the user's locale is.
  locale_t loc = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
  // A system may lack the first name. If both fail, locale_ stays null and map_case changes ASCII
  // letters only.
  if (loc == locale_t{}) loc = newlocale(LC_CTYPE_MASK, "en_US.UTF-8", locale_t{});
  locale_ = loc;
}

utf8_charset::~utf8_charset() {
  if (locale_ != nullptr) freelocale(static_cast<locale_t>(locale_));
}

// The result can differ in length from `text`, since a mapped character may need fewer or more
// bytes, so offsets into one don't carry over to the other.
std::string utf8_charset::map_case(std::string_view text, bool upper) const {
  std::string out;
  out.reserve(text.size());
  const auto loc = static_cast<locale_t>(locale_);
  const char from = upper ? 'a' : 'A';
  const char to = upper ? 'A' : 'a';
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (static_cast<unsigned char>(c) < 0x80) {
      // A run of ASCII bytes is appended whole, then its letters changed.
      std::size_t end = i + 1;
      while (end < text.size() && static_cast<unsigned char>(text[end]) < 0x80) ++end;
      const std::size_t at = out.size();
      out.append(text.substr(i, end - i));
      for (std::size_t k = at; k < out.size(); ++k) {
        if (out[k] >= from && out[k] <= from + 25) out[k] = static_cast<char>(out[k] - from + to);
      }
      i = end;
      continue;
    }
    const std::size_t length = utf8_sequence_length(text.substr(i));
    if (length == 0 || loc == locale_t{}) {
      out.push_back(c);  // not UTF-8, or no tables: the byte stays
      ++i;
      continue;
    }
    const auto cp = static_cast<wint_t>(utf8_decode(text.substr(i, length)));
    const wint_t mapped = upper ? towupper_l(cp, loc) : towlower_l(cp, loc);
    utf8_append(out, static_cast<char32_t>(mapped));
    i += length;
  }
  return out;
}

std::string utf8_charset::to_upper(std::string_view text) const { return map_case(text, true); }

std::string utf8_charset::to_lower(std::string_view character) const {
  return map_case(character, false);
}

bool utf8_charset::may_fold_into_ascii(std::string_view text) const {
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    const auto next = static_cast<unsigned char>(text[i + 1]);
    if ((b == 0xC4 && next == 0xB1) || (b == 0xC5 && next == 0xBF)) return true;
  }
  return false;
}

// Any byte of a multi-byte character counts as a letter, whatever the character is, so a scan by
// bytes doesn't stop inside one.
bool utf8_charset::is_letter(unsigned char byte) const {
  return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || byte >= 0x80;
}

}  // namespace leap::posix
