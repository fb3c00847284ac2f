// The command line is upper-cased before the dispatch reads it; a message
// that quotes the user's text shows it as it was typed.
#pragma once

#include <cstddef>
#include <string_view>

#include "text/charset.h"

namespace leap {

// The part of `typed` whose upper-case form (charset::to_upper) is the
// `size` bytes at `start` of to_upper(typed). Each character is
// upper-cased on its own, so the two lines have their characters in the
// same order, though not always of the same length (Unicode's dotless i,
// two bytes, becomes I, one). A cut that falls inside the upper-case form
// of a character takes that whole character.
std::string_view typed_part(const charset& chars, std::string_view typed, std::size_t start,
                            std::size_t size);

}  // namespace leap
