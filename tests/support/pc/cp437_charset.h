// The PC's character rules on code page 437: the program's upper-case table,
// the lower-case table of the menu's pick by letter, and the tokenizer's
// letters.
#pragma once

#include "platform/charset.h"

namespace leap::sim {

class cp437_charset : public charset {
 public:
  std::string to_upper(std::string_view text) const override;
  std::string to_lower(std::string_view character) const override;
  bool is_letter(unsigned char byte) const override;

  static unsigned char upper_byte(unsigned char byte);
  static unsigned char lower_byte(unsigned char byte);
};

}  // namespace leap::sim
