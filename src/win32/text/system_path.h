// Stored paths ("C:\WORK\SRC", "\\server\share\docs") and the names the
// system is given for them. The long form "\\?\C:\..." (and
// "\\?\UNC\server\share\...") lifts the limit of 260 characters and takes names as the file
// system has them (a trailing dot or blank included); stored paths never
// carry it.
#pragma once

#include <string>
#include <string_view>

namespace leap::win32 {

// The long form of an absolute path; any other name unchanged.
std::wstring long_form(std::string_view path);
// The long form for paths too long for the system's ordinary form (260
// characters with the terminating NUL, less room for a file name), else the
// path as it is, so that ordinary paths keep the system's ordinary handling.
std::wstring system_path(std::string_view path);

// A path as the system gave it, as a stored path: without the long-form
// prefix, the drive letter upper case.
std::string stored_path(std::wstring_view system);

}  // namespace leap::win32
