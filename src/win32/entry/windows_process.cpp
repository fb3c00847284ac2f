#include "win32/entry/windows_process.h"

#include <windows.h>

#include <cstdio>
#include <vector>

#include "run/unwritten_output.h"
#include "text/terminal_safe.h"
#include "text/utf8_charset.h"
#include "win32/console/console_output.h"
#include "win32/entry/shell_init.h"
#include "win32/entry/windows_standard_output.h"
#include "win32/errors/system_error.h"
#include "win32/text/system_path.h"
#include "win32/text/wide_text.h"

namespace leap::win32 {

namespace {

// The character set of the names and texts this process writes, for the
// rule of what may reach a console.
const utf8_charset kChars;

std::string environment_variable(const wchar_t* name) {
  std::vector<wchar_t> value(256);
  for (;;) {
    const DWORD length =
        GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size()));
    if (length == 0) return {};
    if (length < value.size()) return to_utf8({value.data(), length});
    value.resize(length);
  }
}

std::string program_file() {
  std::vector<wchar_t> name(MAX_PATH);
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    if (length == 0) return {};
    if (length < name.size()) return stored_path({name.data(), length});
    name.resize(name.size() * 2);
  }
}

}  // namespace

std::string command_tail(std::string_view line) {
  std::size_t at = 0;
  if (!line.empty() && line[0] == '"') {
    const std::size_t close = line.find('"', 1);
    at = close == std::string_view::npos ? line.size() : close + 1;
  }
  while (at < line.size() && line[at] != ' ' && line[at] != '\t') ++at;
  const std::size_t start = line.find_first_not_of(" \t", at);
  return start == std::string_view::npos ? std::string{} : std::string(line.substr(start));
}

std::string list_directory_from(std::string_view local_app_data, std::string_view program_file) {
  if (!local_app_data.empty()) {
    std::string dir(local_app_data);
    if (dir.back() != '\\') dir.push_back('\\');
    return dir + "leap\\";
  }
  const std::size_t end = program_file.find_last_of("\\:");
  return end == std::string_view::npos ? std::string{}
                                       : std::string(program_file.substr(0, end + 1));
}

std::string program_command_tail() { return command_tail(to_utf8(GetCommandLineW())); }

windows_process::windows_process(char list_end)
    : list_end_(list_end == '\n' ? "\r\n" : std::string(1, list_end)),
      console_output_(is_console(STD_OUTPUT_HANDLE)) {}

std::string windows_process::command_line() { return program_command_tail(); }

program_location_info windows_process::program_location() {
  return {list_directory_from(environment_variable(L"LOCALAPPDATA"), program_file())};
}

void windows_process::prepare_list_folder(const std::string& list_folder) {
  // Each missing directory below the root ("C:\", or "\\server\share\").
  std::size_t at = 2;  // the separator after "C:"
  if (list_folder.starts_with("\\\\")) {
    at = list_folder.find('\\', 2);  // after the server: the one after the share
    if (at != std::string::npos) at = list_folder.find('\\', at + 1);
  }
  if (at != std::string::npos) at = list_folder.find('\\', at + 1);
  for (; at != std::string::npos; at = list_folder.find('\\', at + 1)) {
    const std::string dir = list_folder.substr(0, at);
    if (CreateDirectoryW(system_path(dir).c_str(), nullptr)) continue;
    const DWORD error = GetLastError();
    if (error == ERROR_ALREADY_EXISTS) continue;
    throw_system_error(error, steps::save_directory_list, "cannot create the list folder", dir,
                       missing_means::path);
  }
}

void windows_process::hand_over_directory(const std::string& path) {
  if (is_console(STD_OUTPUT_HANDLE)) {
    write_to_console(STD_OUTPUT_HANDLE, escape_control_characters(path, kChars) + "\n");
    write_to_console(STD_ERROR_HANDLE, install_hint());
    return;
  }
  write_run_output(process_standard_output(), path + "\r\n", steps::change_directory);
}

void windows_process::print_listed_path(std::string_view path) {
  if (console_output_) {
    write_to_console(STD_OUTPUT_HANDLE, escape_control_characters(path, kChars) + "\n");
    return;
  }
  // A listing of a million paths goes out in pieces, not a write a path.
  constexpr std::size_t kPiece = 1 << 16;
  listed_ += path;
  listed_ += list_end_;
  if (listed_.size() >= kPiece) finish_listing();
}

void windows_process::finish_listing() {
  if (listed_.empty()) return;
  write_run_output(process_standard_output(), listed_, steps::print_list);
  listed_.clear();
}

void windows_process::hint(std::string_view line) {
  // On the row a progress line stood on, its tail would stay beside a
  // shorter hint.
  if (screen_ != nullptr) screen_->end_inline_line();
  // A hint may quote the user's text or a path: it must not be able to
  // drive a console, nor break its line in a log.
  std::string text = terminal_safe(line, kChars);
  text.push_back('\n');
  write_text(STD_ERROR_HANDLE, text);
}

}  // namespace leap::win32
