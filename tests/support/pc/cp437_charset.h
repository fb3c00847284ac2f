// The PC's character rules: code page 437 bytes, one byte a character.
#pragma once

#include "text/charset.h"

namespace leap::pc {

class cp437_charset : public charset {
 public:
  std::string to_upper(std::string_view text) const override;
  std::string to_lower(std::string_view character) const override;
  bool is_letter(unsigned char byte) const override;
  std::size_t typed_character_length(unsigned char) const override { return 1; }
  // Stored paths are compared byte for byte, as the PC program does.
  bool matching_folds_stored_text() const override { return false; }
  bool may_fold_into_ascii(std::string_view text) const override;
  std::size_t character_length(std::string_view) const override { return 1; }
  // 0x80-0x9F are letters here, not C1 controls.
  high_bytes bytes_beyond_ascii() const override { return high_bytes::code_page; }

  static unsigned char upper(unsigned char byte);
  static unsigned char lower(unsigned char byte);
};

}  // namespace leap::pc
