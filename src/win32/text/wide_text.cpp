#include "win32/text/wide_text.h"

#include "text/utf8.h"

namespace leap::win32 {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool is_high_surrogate(char32_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool is_low_surrogate(char32_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

void append_utf16(std::wstring& out, char32_t c) {
  if (c < 0x10000) {
    out.push_back(static_cast<wchar_t>(c));
    return;
  }
  c -= 0x10000;
  out.push_back(static_cast<wchar_t>(0xD800 + (c >> 10)));
  out.push_back(static_cast<wchar_t>(0xDC00 + (c & 0x3FF)));
}

// The three-byte form of a lone surrogate (ED A0..BF 80..BF), which UTF-8
// itself leaves out.
bool is_surrogate_form(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  return text.size() >= 3 && byte(0) == 0xED && byte(1) >= 0xA0 && byte(1) <= 0xBF &&
         (byte(2) & 0xC0) == 0x80;
}

// The character at the start of `text` and its length in bytes: well-formed
// UTF-8, or the three-byte form of a lone surrogate; {U+FFFD, 1} otherwise.
std::pair<char32_t, std::size_t> decode(std::string_view text) {
  std::size_t length = utf8_sequence_length(text);
  if (length == 0 && is_surrogate_form(text)) length = 3;
  if (length == 0) return {kReplacement, 1};
  return {utf8_decode(text.substr(0, length)), length};
}

}  // namespace

std::string to_utf8(std::wstring_view wide) {
  std::string out;
  out.reserve(wide.size());
  for (std::size_t i = 0; i < wide.size(); ++i) {
    const auto c = static_cast<char32_t>(static_cast<char16_t>(wide[i]));
    if (is_high_surrogate(c) && i + 1 < wide.size()) {
      const auto next = static_cast<char32_t>(static_cast<char16_t>(wide[i + 1]));
      if (is_low_surrogate(next)) {
        utf8_append(out, 0x10000 + ((c - 0xD800) << 10) + (next - 0xDC00));
        ++i;
        continue;
      }
    }
    utf8_append(out, c);  // a lone surrogate too, as its three-byte form
  }
  return out;
}

std::wstring to_wide(std::string_view utf8) {
  std::wstring out;
  out.reserve(utf8.size());
  while (!utf8.empty()) {
    const auto [c, length] = decode(utf8);
    append_utf16(out, c);
    utf8.remove_prefix(length);
  }
  return out;
}

std::size_t utf16_length(std::string_view utf8) {
  std::size_t units = 0;
  while (!utf8.empty()) {
    const auto [c, length] = decode(utf8);
    units += c < 0x10000 ? 1 : 2;
    utf8.remove_prefix(length);
  }
  return units;
}

}  // namespace leap::win32
