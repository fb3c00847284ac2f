// Text at the Windows system boundary: the program keeps UTF-8 inside and
// the system speaks UTF-16. File names on Windows may hold a surrogate
// without its partner; such a name is kept as the three-byte form of that
// surrogate (WTF-8), so that it converts back to the same name and the
// directory can still be opened and made current.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace leap::win32 {

// UTF-16 to UTF-8, an unpaired surrogate as its three-byte form.
std::string to_utf8(std::wstring_view wide);

// UTF-8 to UTF-16, the three-byte form of a surrogate back to it. A byte that
// begins no character (text that came from elsewhere than the system) becomes
// U+FFFD, as the system's own conversion would make it.
std::wstring to_wide(std::string_view utf8);

// How many UTF-16 units to_wide makes of `utf8` (the length Windows counts
// a path by), without making them.
std::size_t utf16_length(std::string_view utf8);

}  // namespace leap::win32
