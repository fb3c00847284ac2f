/*
 * Goes through the text once, copying what is printable and spelling control bytes out in visible
 * ASCII. A backslash is copied as it is, so the result is for reading and cannot be turned back
 * into the text.
 */
#include "posix/entry/escaped_text.h"

#include <cstdio>

namespace leap::posix {

namespace {

void append_hex(std::string& out, unsigned char byte) {
  char hex[5];
  std::snprintf(hex, sizeof hex, "\\x%02x", byte);
  out += hex;
}

}  // namespace

std::string escape_control_characters(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    // C2 makes a control only with the byte after it: C2 9B becomes \xc2\x9b, while C2 A9, or a C2
    // that ends the text, is kept.
    if (byte == 0xC2 && i + 1 < text.size()) {
      const auto next = static_cast<unsigned char>(text[i + 1]);
      if (next >= 0x80 && next <= 0x9F) {
        append_hex(out, byte);
        append_hex(out, next);
        ++i;
        continue;
      }
    }
    if (byte >= 0x20 && byte != 0x7F) {
      out.push_back(text[i]);
    } else if (byte == 0x1B) {
      out += "\\e";
    } else if (byte == '\n') {
      out += "\\n";
    } else if (byte == '\r') {
      out += "\\r";
    } else if (byte == '\t') {
      out += "\\t";
    } else {
      append_hex(out, byte);
    }
  }
  return out;
}

}  // namespace leap::posix
