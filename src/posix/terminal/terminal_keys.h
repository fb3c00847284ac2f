// Terminal key sequences turned into the PC's keyboard codes: a key with a
// character code is that code (a typed UTF-8 character its bytes), a key
// without one is 0 followed by its PC scan code (Up: 0, 72; F10: 0, 68), so
// the key decoding above the window layer is the PC's.
//
// The decoder works on a buffer of bytes read from the terminal and says how
// many it used; reading the terminal and the Esc wait are the caller's.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace leap::posix {

struct key_sequence {
  std::string bytes;  // what the terminal sends, "\x1b[A"
  int scan;           // the PC scan code, 72
};

struct key_table {
  std::vector<key_sequence> sequences;
  unsigned char erase = 0x7f;  // what the terminal's Backspace key sends
};

// The sequences of the terminal named by TERM from terminfo (none if it has
// no entry), then the common xterm, VT220, rxvt and Linux console forms, so a
// terminal with an incomplete entry still works.
key_table load_key_table(const char* term, int fd);
// A string capability of the terminal loaded by load_key_table, or
// `fallback` when it has none.
std::string terminfo_string(const char* capability, std::string_view fallback);

// Whether the terminal named by TERM can move its cursor to any cell, which
// drawing a window needs: not TERM=dumb, nor a terminal whose terminfo entry
// (loaded by load_key_table) has no cursor motion. A terminal terminfo does
// not know is taken to be the common ANSI one.
bool terminal_moves_cursor(const char* term);

// Only the built-in forms: for tests, and where terminfo has nothing.
key_table builtin_key_table();

struct decoded_key {
  std::size_t used = 0;    // bytes consumed from the buffer; 0 means "wait for more"
  std::vector<int> codes;  // the character codes the key gives, maybe none
};

// Decodes the key at the start of `input` (not empty). With `more_may_come`,
// a buffer that may be the start of a longer sequence (a lone Esc, part of a
// UTF-8 character) uses nothing, so the caller can wait briefly for the rest;
// without it, what is there is decided: a lone Esc is the Esc key.
decoded_key decode_key(std::string_view input, const key_table& table, bool more_may_come);

}  // namespace leap::posix
