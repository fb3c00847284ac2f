// The character rules for UTF-8 text (POSIX and the Windows console): case by
// Unicode's simple mapping from the program's own tables, so that every
// platform folds alike whatever locales it has.
#pragma once

#include "platform/charset.h"

namespace leap {

class utf8_charset : public charset {
 public:
  // ASCII a-z to A-Z, every other well-formed character by its simple
  // upper-case mapping; bytes that are not valid UTF-8 stay as they are.
  std::string to_upper(std::string_view text) const override;
  std::string to_lower(std::string_view character) const override;
  // A-Z, a-z and every byte of a multi-byte character.
  bool is_letter(unsigned char byte) const override;
  std::size_t character_length(std::string_view text) const override;
};

}  // namespace leap
