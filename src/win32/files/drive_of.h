// The drive of a stored path: its letter ("C:\WORK" is on drive C, root
// "C:\", list file C_drive.dat), or for a path on a network share
// ("\\server\share\docs") the share, root "\\server\share\", its list file
// named after "server" and "share" joined by "-" (a "-" inside a name
// written as "%2d", so that no two shares share a list).
#pragma once

#include <string_view>

#include "platform/file_system.h"

namespace leap::win32 {

drive_info drive_of(std::string_view stored_path);

}  // namespace leap::win32
