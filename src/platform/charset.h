// The character rules that differ between the PC's code page 437 and UTF-8.
#pragma once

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

  // Whether matching upper-cases the stored text before it looks for the
  // (upper-case) search text in it. POSIX: yes, since paths keep their case
  // there. The PC: no, its walk stores paths in upper case, so the bytes are
  // compared as they stand and a loaded lower-case line matches nothing.
  virtual bool matching_folds_stored_text() const = 0;

  // Whether the byte counts as a letter for the command-line tokenizer
  // (PC: A-Z, a-z, 0x81-0xAA but 0x9C and 0xA8; POSIX: A-Z, a-z and every
  // byte of a multi-byte UTF-8 character).
  virtual bool is_letter(unsigned char byte) const = 0;
};

}  // namespace leap
