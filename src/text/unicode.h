// Case and display width of one Unicode character, from the tables the
// program carries (unicode_tables.h): the same on every platform.
#pragma once

namespace leap {

// Unicode's simple upper-case (lower-case) mapping; the character itself
// when it has none.
char32_t unicode_upper(char32_t c);
char32_t unicode_lower(char32_t c);

// The cells a character takes on a terminal: 0 (combining marks, format
// characters), 1, or 2 (East Asian wide and full-width characters); -1 for
// what cannot be shown (controls, surrogates, unassigned code points).
int unicode_width(char32_t c);

}  // namespace leap
