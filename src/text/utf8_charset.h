// The character rules for UTF-8 text (POSIX and the Windows console): case by
// Unicode's simple mapping from the program's own tables, so that every
// platform folds alike whatever locales it has.
#pragma once

#include "text/charset.h"

namespace leap {

class utf8_charset : public charset {
 public:
  // `terminal_has_utf8`: whether the terminal the texts may reach shows
  // UTF-8, as the locale says (false: every byte of 0x80-0x9F is a control
  // character there, terminal_safe.h). Only that rule differs.
  explicit utf8_charset(bool terminal_has_utf8 = true) : terminal_has_utf8_(terminal_has_utf8) {}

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
  std::size_t typed_character_length(unsigned char lead) const override;
  std::size_t character_length(std::string_view text) const override;
  high_bytes bytes_beyond_ascii() const override {
    return terminal_has_utf8_ ? high_bytes::utf8 : high_bytes::utf8_on_terminal_without_utf8;
  }

 private:
  bool terminal_has_utf8_;
};

}  // namespace leap
