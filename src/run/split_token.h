// The command line's tokenizer: finds the first token of a text.
#pragma once

#include <optional>
#include <string_view>

#include "text/charset.h"

namespace leap {

struct token_split {
  std::string_view token;
  std::string_view rest;  // the text after the token, unchanged
};

// After leading white space: a run of letters, digits and underscores
// starting with a letter; a number (digits, a fraction, an exponent); or any
// other single character. None when only white space is left.
std::optional<token_split> split_token(std::string_view text, const charset& chars);

}  // namespace leap
