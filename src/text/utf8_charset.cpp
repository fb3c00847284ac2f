#include "text/utf8_charset.h"

#include <cstdint>
#include <cstring>

#include "text/byte_words.h"
#include "text/unicode.h"
#include "text/utf8.h"

namespace leap {

namespace {

// `ascii_from` is 'a' for upper case, 'A' for lower case.
std::string map_case(std::string_view text, char32_t (*map)(char32_t), char ascii_from) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    if (static_cast<unsigned char>(text[i]) < 0x80) {
      // A run of ASCII bytes is appended whole, then its letters changed.
      std::size_t end = i + 1;
      while (end < text.size() && static_cast<unsigned char>(text[end]) < 0x80) ++end;
      const std::size_t at = out.size();
      out.append(text.substr(i, end - i));
      for (std::size_t k = at; k < out.size(); ++k) {
        if (out[k] >= ascii_from && out[k] <= ascii_from + 25) out[k] ^= 0x20;
      }
      i = end;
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
  return map_case(text, unicode_upper, 'a');
}

std::string utf8_charset::to_lower(std::string_view character) const {
  return map_case(character, unicode_lower, 'A');
}

bool utf8_charset::may_fold_into_ascii(std::string_view text) const {
  // Both characters begin with C4h or C5h; a block of bytes without either
  // is passed over whole.
  const auto folds = [&](std::size_t i) {
    const auto b = static_cast<unsigned char>(text[i]);
    const auto next = static_cast<unsigned char>(text[i + 1]);
    return (b == 0xC4 && next == 0xB1) || (b == 0xC5 && next == 0xBF);
  };
  std::size_t i = 0;
  // Sixteen bytes at once where the compiler's vector extension has them
  // (GCC and Clang, every target): a lane is all ones where it holds C4h or
  // C5h.
  using block = unsigned char __attribute__((vector_size(16)));
  const block one = block{} + 1, lead = block{} + 0xC5;
  for (; i + 17 <= text.size(); i += 16) {
    block v;
    std::memcpy(&v, text.data() + i, sizeof v);
    const auto hits = (v | one) == lead;
    std::uint64_t halves[2];
    std::memcpy(halves, &hits, sizeof halves);
    if ((halves[0] | halves[1]) == 0) continue;
    for (std::size_t k = i; k < i + 16; ++k) {
      if (folds(k)) return true;
    }
  }
  for (; i + 9 <= text.size(); i += 8) {
    if (!word_has_byte(load_word(text.data() + i) | word_ones, 0xC5)) continue;
    for (std::size_t k = i; k < i + 8; ++k) {
      if (folds(k)) return true;
    }
  }
  for (; i + 1 < text.size(); ++i) {
    if (folds(i)) return true;
  }
  return false;
}

bool utf8_charset::is_letter(unsigned char byte) const {
  return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || byte >= 0x80;
}

std::size_t utf8_charset::character_length(std::string_view text) const {
  const std::size_t length = utf8_sequence_length(text);
  return length == 0 ? 1 : length;
}

std::size_t utf8_charset::typed_character_length(unsigned char lead) const {
  return static_cast<std::size_t>(utf8_lead_length(lead));
}

}  // namespace leap
