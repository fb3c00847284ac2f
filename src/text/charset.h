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

  // Whether matching upper-cases the stored text before it looks for the
  // (upper-case) search text in it. POSIX: yes, since paths keep their case
  // there. The PC: no, its walk stores paths in upper case, so the bytes are
  // compared as they stand and a loaded lower-case line matches nothing.
  virtual bool matching_folds_stored_text() const = 0;

  // Whether some character of `text` beyond ASCII has an ASCII upper-case
  // form, so that the text must be upper-cased whole before it is searched
  // for ASCII letters. Where none has, each byte beyond ASCII folds to a
  // byte beyond ASCII and the ASCII bytes can be folded alone. (PC: 82h
  // becomes E and many more; UTF-8: only the dotless i and the long s, whose
  // capitals are I and S.)
  virtual bool may_fold_into_ascii(std::string_view text) const = 0;

  // Whether the byte counts as a letter for the command-line tokenizer
  // (PC: A-Z, a-z, 0x81-0xAA but 0x9C and 0xA8; POSIX: A-Z, a-z and every
  // byte of a multi-byte UTF-8 character).
  virtual bool is_letter(unsigned char byte) const = 0;

  // How many bytes a character being typed comes in, of which only the
  // first byte, `lead`, has come (get_char gives them one by one): the rule
  // of character_length below, for a character not yet all there (PC: one;
  // UTF-8: the length its lead byte announces, one for a byte that begins
  // no sequence).
  virtual std::size_t typed_character_length(unsigned char lead) const = 0;

  // The bytes of the character that `text` (not empty) begins with (PC: one;
  // UTF-8: one whole sequence, and a byte that begins none is a character of
  // its own).
  virtual std::size_t character_length(std::string_view text) const = 0;

  // What the bytes beyond ASCII are, for the rule of which characters may
  // reach a terminal (terminal_safe.h).
  enum class high_bytes {
    // Letters and signs of a code page, one byte each: on the PC's code
    // page 437, 0x80-0x9F are accented letters.
    code_page,
    // Parts of UTF-8 characters: a byte outside a well-formed character is
    // malformed, and one of 0x80-0x9F there is a C1 control, as the
    // characters U+0080-U+009F are.
    utf8,
    // UTF-8 as above, for a terminal that has no UTF-8 (the locale says
    // so): it takes each byte for a character of its own, so a byte of
    // 0x80-0x9F is a C1 control wherever it stands, inside a well-formed
    // character too (U+201B ends in 9B, which such a terminal takes for
    // ESC [).
    utf8_on_terminal_without_utf8,
  };
  virtual high_bytes bytes_beyond_ascii() const = 0;
};

}  // namespace leap
