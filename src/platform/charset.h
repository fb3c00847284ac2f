// The character rules that differ between the PC's code page 437 and UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace leap {

class charset {
 public:
  virtual ~charset() = default;

  // The program's upper-case rule, for the command line and for matching
  // (PC: the code page 437 table; POSIX: Unicode simple upper case on UTF-8,
  // invalid bytes unchanged).
  virtual std::string to_upper(std::string_view text) const = 0;

  // The lower-case form of one character, for the menu's pick by letter.
  virtual std::string to_lower(std::string_view character) const = 0;

  // Whether the byte counts as a letter for the command-line tokenizer
  // (PC: A-Z, a-z, 0x81-0xAA but 0x9C and 0xA8; POSIX: A-Z, a-z and every
  // byte of a multi-byte UTF-8 character).
  virtual bool is_letter(unsigned char byte) const = 0;

  // The bytes of the character that `text` (not empty) begins with (PC: one;
  // UTF-8: one whole sequence, and a byte that begins none is a character of
  // its own).
  virtual std::size_t character_length(std::string_view text) const = 0;
};

}  // namespace leap
