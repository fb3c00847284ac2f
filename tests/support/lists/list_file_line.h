// The lines of a list file, for tests that write one for the real program.
#pragma once

#include <string>

namespace leap::test_support {

// The line of a list file for `path`: backslash and quote escaped, as are a
// carriage return and a line feed in a name.
std::string list_file_line(const std::string& path);

}  // namespace leap::test_support
