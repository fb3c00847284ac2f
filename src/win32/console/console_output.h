// Writing text to a standard handle: UTF-16 through WriteConsoleW when the
// handle is the console (whatever its code page), the UTF-8 bytes themselves
// when it is a pipe or a file.
#pragma once

#include <string_view>

namespace leap::win32 {

// `which` is STD_OUTPUT_HANDLE or STD_ERROR_HANDLE.
bool is_console(unsigned long which);
void write_to_console(unsigned long which, std::string_view utf8);
void write_bytes(unsigned long which, std::string_view bytes);
// As write_bytes; 0 when every byte was written, else the system's error.
unsigned long write_all_bytes(unsigned long which, std::string_view bytes);
// The console's way when it is one, else the bytes.
void write_text(unsigned long which, std::string_view utf8);

}  // namespace leap::win32
