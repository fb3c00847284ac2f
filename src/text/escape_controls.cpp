/*
 * Consumes the text from the front, one character or one bad byte per pass, and builds a new
 * string. ASCII is settled by its byte value alone; a higher byte is first decoded, since only the
 * code point tells a C1 control from a printable character. Each branch removes at least one byte,
 * so the loop ends.
 */
#include "text/escape_controls.h"

namespace leap {

namespace {

constexpr char kHex[] = "0123456789abcdef";

void append_hex(std::string& out, std::string_view prefix, unsigned value, int digits) {
  out += prefix;
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
    out.push_back(kHex[(value >> shift) & 0xf]);
}

// The length of the well-formed UTF-8 sequence at the start of `text` (which
// begins with a byte of 0x80 or more), or 0 when it is not one.
std::size_t well_formed_length(std::string_view text, unsigned& code_point) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned lead = byte(0);
  std::size_t length = 0;
  // 0xc0 and 0xc1 could only begin overlong forms, and leads above 0xf4 only values past U+10FFFF.
  if (lead >= 0xc2 && lead <= 0xdf) length = 2;
  if (lead >= 0xe0 && lead <= 0xef) length = 3;
  if (lead >= 0xf0 && lead <= 0xf4) length = 4;
  // A sequence cut off by the end of the text stops here, before byte(i) could read past it.
  if (length == 0 || text.size() < length) return 0;
  static constexpr unsigned kLeadMask[] = {0, 0, 0x1f, 0x0f, 0x07};
  static constexpr unsigned kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  unsigned cp = lead & kLeadMask[length];
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xc0) != 0x80) return 0;
    cp = (cp << 6) | (byte(i) & 0x3f);
  }
  // Refuses overlong forms and surrogates: e0 80 80 decodes to 0, below the 0x800 that three bytes
  // require.
  if (cp < kLeast[length] || (cp >= 0xd800 && cp <= 0xdfff) || cp > 0x10ffff) return 0;
  code_point = cp;
  return length;
}

void append_c0(std::string& out, unsigned char c) {
  switch (c) {
    case '\a':
      out += "\\a";
      return;
    case '\b':
      out += "\\b";
      return;
    case '\t':
      out += "\\t";
      return;
    case '\n':
      out += "\\n";
      return;
    case '\v':
      out += "\\v";
      return;
    case '\f':
      out += "\\f";
      return;
    case '\r':
      out += "\\r";
      return;
    case 0x1b:
      out += "\\e";
      return;
    default:
      append_hex(out, "\\x", c, 2);
  }
}

}  // namespace

std::string escape_controls(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  while (!text.empty()) {
    const auto c = static_cast<unsigned char>(text.front());
    if (c < 0x20 || c == 0x7f) {
      append_c0(out, c);
      text.remove_prefix(1);
      continue;
    }
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
      text.remove_prefix(1);
      continue;
    }
    unsigned cp = 0;
    const std::size_t length = well_formed_length(text, cp);
    // Only the lead is dropped, so the bytes after it are judged afresh: c3 1b gives \xc3\e.
    if (length == 0) {
      append_hex(out, "\\x", c, 2);
      text.remove_prefix(1);
    } else if (cp <= 0x9f) {
      append_hex(out, "\\u", cp, 4);
      text.remove_prefix(length);
    } else {
      out.append(text.substr(0, length));
      text.remove_prefix(length);
    }
  }
  return out;
}

}  // namespace leap
