// Decoding and encoding UTF-8: the one decoder of the program, shared by the
// case rules, the display widths and the key reader.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace leap {

// The bytes of the sequence that `lead` begins: 2 to 4 for the lead byte of a
// multi-byte sequence, else 1 (ASCII, and bytes that cannot begin one).
int utf8_lead_length(unsigned char lead);

// The length of the well-formed UTF-8 character at the start of `text`, or 0
// when it does not start with one (a stray byte, an overlong form, a
// surrogate, a code point beyond Unicode, a cut-off sequence).
std::size_t utf8_sequence_length(std::string_view text);

// Decodes the character that utf8_sequence_length measured.
char32_t utf8_decode(std::string_view sequence);

void utf8_append(std::string& out, char32_t code_point);

}  // namespace leap
