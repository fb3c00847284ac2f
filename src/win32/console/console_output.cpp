/*
 * Writes UTF-8 text or raw bytes to a standard handle, with write_text picking the route anew on
 * each call. Both loops advance by the count the system reports, so a partial write resumes where
 * it stopped. Of the writers only write_all_bytes reports a failure; the others drop it.
 */
#include "win32/console/console_output.h"

#include <windows.h>

#include <algorithm>
#include <string>

#include "win32/text/wide_text.h"

namespace leap::win32 {

bool is_console(unsigned long which) {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(which), &mode) != 0;
}

void write_to_console(unsigned long which, std::string_view utf8) {
  const std::wstring wide = to_wide(utf8);
  const HANDLE h = GetStdHandle(which);
  std::wstring_view rest = wide;
  while (!rest.empty()) {
    DWORD written = 0;
    const auto chunk = static_cast<DWORD>(std::min<std::size_t>(rest.size(), 8192));
    // A call that succeeds with nothing written must end the loop too, or it would repeat forever.
    if (!WriteConsoleW(h, rest.data(), chunk, &written, nullptr) || written == 0) return;
    rest.remove_prefix(written);
  }
}

unsigned long write_all_bytes(unsigned long which, std::string_view bytes) {
  const HANDLE h = GetStdHandle(which);
  while (!bytes.empty()) {
    DWORD written = 0;
    const auto chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 20));
    if (!WriteFile(h, bytes.data(), chunk, &written, nullptr)) return GetLastError();
    // A successful write of zero bytes leaves no error code to fetch; this one makes
    // throw_write_error report a full disk.
    if (written == 0) return ERROR_DISK_FULL;
    bytes.remove_prefix(written);
  }
  return 0;
}

void write_bytes(unsigned long which, std::string_view bytes) { write_all_bytes(which, bytes); }

void write_text(unsigned long which, std::string_view utf8) {
  if (is_console(which)) {
    write_to_console(which, utf8);
  } else {
    write_bytes(which, utf8);
  }
}

}  // namespace leap::win32
