// The change of directory on POSIX, carried to the calling shell.
#pragma once

#include <string>

namespace leap::posix {

void change_directory(const std::string& path);

}  // namespace leap::posix
