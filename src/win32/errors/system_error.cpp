/*
 * Turns Windows error codes into the program's run_error. dos_code_for picks the number and
 * system_message the words, and throw_system_error joins both with the step that failed. Failed
 * writes enter through throw_write_error, which takes out the disk-full cases before that mapping.
 */
#include "win32/errors/system_error.h"

#include <windows.h>

#include "error/run_error.h"
#include "win32/text/wide_text.h"

namespace leap::win32 {

namespace {

// The highest code of MS-DOS's own extended errors (88, network data fault).
constexpr unsigned long kLastDosCode = 88;

}  // namespace

// Examples: 5 stays 5, 267 (ERROR_DIRECTORY) becomes 3, and 1326 becomes 31, as does 0.
int dos_code_for(unsigned long system_error, missing_means missing) {
  switch (system_error) {
    case ERROR_FILE_NOT_FOUND:
      return missing == missing_means::file ? 2 : 3;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_DIRECTORY:
      return 3;
    default:
      break;
  }
  if (system_error >= 1 && system_error <= kLastDosCode) return static_cast<int>(system_error);
  return 31;
}

std::string system_message(unsigned long system_error) {
  wchar_t* text = nullptr;
  // With ALLOCATE_BUFFER the call stores a pointer to memory of its own in text, hence the cast of
  // its address and the LocalFree below. IGNORE_INSERTS leaves placeholders such as %1 alone,
  // since no arguments are passed for them.
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, system_error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string message = length != 0 ? to_utf8({text, length}) : std::string{};
  if (text != nullptr) LocalFree(text);
  // System texts usually end in a period and CR LF; "Access is denied." is cut to "Access is
  // denied" so that it can close a longer message.
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                              message.back() == ' ' || message.back() == '.')) {
    message.pop_back();
  }
  // Covers a code the system has no text for, so that the message is never empty.
  if (message.empty()) message = "system error " + std::to_string(system_error);
  return message;
}

void throw_system_error(unsigned long system_error, run_step step, const std::string& doing,
                        const std::string& what, missing_means missing) {
  throw run_error(error_number::dos_error_base + dos_code_for(system_error, missing),
                  doing + " " + what + ": " + system_message(system_error), step);
}

void throw_write_error(unsigned long system_error, run_step step, const std::string& what) {
  // Must come before the general mapping, which would turn 112 (ERROR_DISK_FULL) into 31 and pass
  // 39 (ERROR_HANDLE_DISK_FULL) on as it is.
  if (system_error == ERROR_DISK_FULL || system_error == ERROR_HANDLE_DISK_FULL) {
    throw run_error(error_number::disk_full,
                    "the disk is full while writing " + what + ": " + system_message(system_error),
                    step);
  }
  throw_system_error(system_error, step, "cannot write", what, missing_means::file);
}

}  // namespace leap::win32
