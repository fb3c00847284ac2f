#include "win32/entry/command_options.h"

#include <windows.h>

#include <string>

#include "win32/console/console_output.h"
#include "win32/entry/shell_init.h"

namespace leap::win32 {

namespace {

constexpr std::string_view kHelp =
    "Usage: leap [TEXT] [/RR]\n"
    "\n"
    "Changes to the directory whose full path contains TEXT (letters match in\n"
    "either case). With several matches a list appears: pick one with the cursor\n"
    "keys and Enter, a typed letter or F10; Esc cancels. Without TEXT every\n"
    "directory of the current drive is offered.\n"
    "\n"
    "  /RR                walk the drive again and rewrite its list, as in: leap /rr src\n"
    "  --help, /?         show this help\n"
    "  --version          show the version\n"
    "  --init SHELL       print the glue for cmd or powershell\n"
    "\n"
    "The first run on a drive walks it and keeps its directories in a list file\n"
    "in %LOCALAPPDATA%\\leap\\, one per drive (C_drive.dat for drive C).\n"
    "\n"
    "A program cannot change the directory of the command prompt that started\n"
    "it; the glue does:\n"
    "  PowerShell  add to $PROFILE: Invoke-Expression (& leap.exe --init powershell | Out-String)\n"
    "  cmd         leap --init cmd > leap.cmd, in a folder before leap.exe's on PATH\n";

// The tail without its trailing blanks, which the PC's command tail keeps.
std::string_view trimmed(std::string_view tail) {
  const std::size_t end = tail.find_last_not_of(" \t");
  return end == std::string_view::npos ? std::string_view{} : tail.substr(0, end + 1);
}

}  // namespace

std::optional<int> handle_options(std::string_view command_tail) {
  const std::string_view tail = trimmed(command_tail);
  if (tail == "--help" || tail == "/?" || tail == "-h") {
    write_text(STD_OUTPUT_HANDLE, kHelp);
    return 0;
  }
  if (tail == "--version") {
    write_text(STD_OUTPUT_HANDLE, std::string("leap ") + LEAP_VERSION + "\n");
    return 0;
  }
  if (tail == "--init" || tail.starts_with("--init ")) {
    const std::size_t shell = tail.find_first_not_of(' ', 6);
    if (shell != std::string_view::npos && print_shell_function(tail.substr(shell))) return 0;
    write_text(STD_ERROR_HANDLE, "leap: --init takes one of cmd or powershell\n");
    return 2;
  }
  return std::nullopt;
}

}  // namespace leap::win32
