// The character rules on POSIX: UTF-8 text, case by Unicode's simple mapping.
#pragma once

#include "platform/charset.h"

namespace leap::posix {

class utf8_charset : public charset {
 public:
  utf8_charset();
  ~utf8_charset() override;
  utf8_charset(const utf8_charset&) = delete;
  utf8_charset& operator=(const utf8_charset&) = delete;

  // ASCII a-z to A-Z, every other well-formed character by its simple
  // upper-case mapping; bytes that are not valid UTF-8 stay as they are.
  std::string to_upper(std::string_view text) const override;
  std::string to_lower(std::string_view character) const override;
  // Paths keep their case, so matching folds them.
  bool matching_folds_stored_text() const override { return true; }
  // Whether `text` holds U+0131 or U+017F: of all characters beyond ASCII,
  // only these two have an ASCII capital in Unicode's simple mapping.
  bool may_fold_into_ascii(std::string_view text) const override;
  // A-Z, a-z and every byte of a multi-byte character.
  bool is_letter(unsigned char byte) const override;

 private:
  std::string map_case(std::string_view text, bool upper) const;
  void* locale_;  // a locale_t with UTF-8 character classes, or null
};

// The length of the well-formed UTF-8 character at the start of `text`, or 0
// when its first byte does not start one.
std::size_t utf8_sequence_length(std::string_view text);

// Decodes the character that utf8_sequence_length measured.
char32_t utf8_decode(std::string_view sequence);
void utf8_append(std::string& out, char32_t code_point);

}  // namespace leap::posix
