/*
 * Converts stored UTF-8 paths to the wide names Windows calls take, and names from the system back
 * to stored paths.
 */
#include "win32/text/system_path.h"

#include "win32/text/wide_text.h"

namespace leap::win32 {

namespace {

constexpr std::wstring_view kLongPrefix = L"\\\\?\\";
constexpr std::wstring_view kLongUncPrefix = L"\\\\?\\UNC\\";
// MAX_PATH less the NUL and room for "\*" or a file name of 8.3 form, as
// CreateDirectoryW needs.
constexpr std::size_t kOrdinaryLimit = 260 - 13;

bool has_drive(std::wstring_view p) {
  return p.size() >= 3 && p[1] == L':' && p[2] == L'\\' &&
         ((p[0] >= L'A' && p[0] <= L'Z') || (p[0] >= L'a' && p[0] <= L'z'));
}

bool is_unc(std::wstring_view p) {
  // Names that already start with "\\?\" or "\\.\" don't count as shares, so long_form never
  // prefixes them again.
  return p.size() > 2 && p[0] == L'\\' && p[1] == L'\\' && p[2] != L'?' && p[2] != L'.';
}

}  // namespace

std::wstring long_form(std::string_view path) {
  std::wstring wide = to_wide(path);
  if (has_drive(wide)) return std::wstring(kLongPrefix) + wide;
  if (is_unc(wide)) return std::wstring(kLongUncPrefix) + wide.substr(2);
  return wide;
}

std::wstring system_path(std::string_view path) {
  std::wstring wide = to_wide(path);
  // Counted in UTF-16 units, not bytes: 246 units stay ordinary, 247 take the long form.
  if (wide.size() < kOrdinaryLimit) return wide;
  return long_form(path);
}

std::string stored_path(std::wstring_view system) {
  std::wstring path;
  // Tested before the shorter prefix, which it also begins with; otherwise "\\?\UNC\server\share"
  // would come out as "UNC\server\share".
  if (system.starts_with(kLongUncPrefix)) {
    path = L"\\\\" + std::wstring(system.substr(kLongUncPrefix.size()));
  } else if (system.starts_with(kLongPrefix)) {
    path = system.substr(kLongPrefix.size());
  } else {
    path = system;
  }
  if (path.size() >= 2 && path[1] == L':' && path[0] >= L'a' && path[0] <= L'z') {
    path[0] = static_cast<wchar_t>(path[0] - L'a' + L'A');
  }
  return to_utf8(path);
}

}  // namespace leap::win32
