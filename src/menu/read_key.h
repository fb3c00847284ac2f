// Key presses as key values: the character and scan codes of get_char
// turned into the `key` alternatives, so the menu never sees codes.
#pragma once

#include "menu/key.h"
#include "text/charset.h"
#include "window/window_layer.h"

namespace leap {

// Waits for one key press. Takes one character from get_char, two for a key
// without a character code (0, then its scan code), and the further bytes of
// a character that `chars` takes more than one byte for (a typed UTF-8
// character). Gives `redraw` where the screen
// changed size or is to be drawn anew (between keys, on a terminal). Never
// fails.
key read_key(window_layer& screen, const charset& chars);

// The key for a first character code 0-255; for 0 it reads the scan code
// with a second get_char.
key key_from_code(window_layer& screen, const charset& chars, int code);

// The key for a scan code.
key key_from_scan(int scan);

}  // namespace leap
