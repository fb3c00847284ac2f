#include "text/terminal_safe.h"

#include <algorithm>

#include "text/utf8.h"

namespace leap {

namespace {

using kind = safe_character::kind;

constexpr std::string_view kReplacement = "?";

bool is_c0_or_del(unsigned char byte) { return byte < 0x20 || byte == 0x7f; }

// The bytes of the C1 set as a terminal without UTF-8 takes them.
bool is_c1_byte(unsigned char byte) { return byte >= 0x80 && byte <= 0x9f; }

// The printable ASCII characters, the bulk of every path: passed over a
// byte at a time without asking the character set.
bool is_printable_ascii(unsigned char byte) { return byte >= 0x20 && byte < 0x7f; }

void append_hex(std::string& out, unsigned char byte) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += "\\x";
  out += kHex[byte >> 4];
  out += kHex[byte & 0xF];
}

}  // namespace

safe_character next_safe_character(std::string_view text, const charset& chars) {
  const auto lead = static_cast<unsigned char>(text.front());
  if (lead < 0x80) return {1, is_c0_or_del(lead) ? kind::control : kind::shown};
  if (chars.bytes_beyond_ascii() == charset::high_bytes::code_page) {
    return {chars.character_length(text), kind::shown};
  }
  const std::size_t length = utf8_sequence_length(text);
  if (length == 0) return {1, is_c1_byte(lead) ? kind::control : kind::malformed};
  // U+0080-U+009F are C2 80 to C2 9F.
  if (lead == 0xc2 && is_c1_byte(static_cast<unsigned char>(text[1]))) return {2, kind::control};
  if (chars.bytes_beyond_ascii() == charset::high_bytes::utf8_on_terminal_without_utf8 &&
      std::any_of(text.begin() + 1, text.begin() + static_cast<std::ptrdiff_t>(length),
                  [](char b) { return is_c1_byte(static_cast<unsigned char>(b)); })) {
    return {length, kind::control};
  }
  return {length, kind::shown};
}

std::string_view terminal_safe(std::string_view text, const charset& chars, std::string& scratch) {
  // Copies only where something is replaced, a run of what stands as it is
  // at a time.
  std::size_t kept = 0;  // text[kept, at) is still to be copied
  bool replaced = false;
  for (std::size_t at = 0; at < text.size();) {
    if (is_printable_ascii(static_cast<unsigned char>(text[at]))) {
      ++at;
      continue;
    }
    const safe_character c = next_safe_character(text.substr(at), chars);
    if (c.what != kind::shown) {
      // Old contents of scratch are dropped at the first replacement; text must not point into
      // scratch.
      if (!replaced) scratch.clear();
      // For "a", line feed, "b", this appends "a" and "?" and moves kept to 2; the "b" follows
      // after the loop.
      scratch.append(text.substr(kept, at - kept)).append(kReplacement);
      kept = at + c.length;
      replaced = true;
    }
    at += c.length;
  }
  if (!replaced) return text;
  scratch.append(text.substr(kept));
  return scratch;
}

std::string terminal_safe(std::string_view text, const charset& chars) {
  std::string scratch;
  // The view may point into the local scratch, so it is copied before scratch is destroyed.
  return std::string(terminal_safe(text, chars, scratch));
}

std::string escape_control_characters(std::string_view text, const charset& chars) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const safe_character c = next_safe_character(text.substr(at), chars);
    const std::string_view character = text.substr(at, c.length);
    at += c.length;
    if (c.what != kind::control) {
      out += character;
      continue;
    }
    // The first byte is enough to choose: a two-byte control starts with 0xC2 and reaches the
    // default, where U+0085 becomes \xc2\x85.
    switch (character.front()) {
      case '\x1b':
        out += "\\e";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        for (const char byte : character) append_hex(out, static_cast<unsigned char>(byte));
    }
  }
  return out;
}

}  // namespace leap
