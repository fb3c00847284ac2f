/*
 * Prepares a temporary folder as the whole world of a leap.exe run, then starts commands in it and
 * collects their status and output. The constructor lays out the directories, the list file and
 * the cmd glue; each run builds an environment that points at them. Batches are saved as a script
 * and take the same route through cmd.exe. Every run reuses the same output files in the folder,
 * so runs on one object must not overlap.
 */
#include "support/win32/listed_folder.h"

#include <windows.h>

#include <vector>

#include "support/lists/list_file_line.h"
#include "win32/entry/shell_init.h"
#include "win32/text/wide_text.h"

namespace leap::test_support {

std::wstring program_folder() {
  // 32768 characters is the longest path Windows handles, so the name is not cut short.
  std::vector<wchar_t> name(32768);
  const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
  std::wstring path(name.data(), length);
  // Two cuts: C:\build\tests\t.exe becomes C:\build\tests, then C:\build.
  path.erase(path.rfind(L'\\'));
  path.erase(path.rfind(L'\\'));
  return path;
}

namespace {

// The test's own environment with LOCALAPPDATA and PATH replaced.
std::wstring environment_for(const std::string& local_app_data, const std::wstring& path) {
  std::wstring environment;
  wchar_t* const own = GetEnvironmentStringsW();
  for (const wchar_t* entry = own; *entry != 0; entry += wcslen(entry) + 1) {
    const std::wstring e = entry;
    // Windows ignores case in variable names and often spells this one "Path", so an exact
    // comparison would leave two of them.
    if (_wcsnicmp(e.c_str(), L"PATH=", 5) != 0 && _wcsnicmp(e.c_str(), L"LOCALAPPDATA=", 13) != 0) {
      environment += e + L'\0';
    }
  }
  FreeEnvironmentStringsW(own);
  environment += L"LOCALAPPDATA=" + win32::to_wide(local_app_data) + L'\0';
  environment += L"PATH=" + path + L'\0';
  // The block must end with an empty entry; the string's own terminating NUL, after the last
  // entry's, provides it.
  return environment;
}

HANDLE inheritable_file(const std::string& name, DWORD access, DWORD disposition) {
  // The TRUE makes the handle inheritable, without which the child could not use it as a standard
  // stream.
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  return CreateFileW(win32::to_wide(name).c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE,
                     &inherit, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

listed_folder::listed_folder(const std::vector<std::string>& relative_dirs) {
  std::string list;
  for (const std::string& relative : relative_dirs) {
    make_folders(top_ / relative);
    list += list_file_line(top_ / relative);
  }
  make_folders(top_ / "lists\\leap");
  write_file(list_file(), list);
  make_folders(top_ / "bin");
  write_file(top_ / "bin\\leap.cmd", win32::shell_glue("cmd"));
}

std::string listed_folder::list_file() const {
  // A folder on C: gives lists\leap\C_drive.dat, below the lists folder that run() passes as
  // LOCALAPPDATA.
  return top_ / ("lists\\leap\\" + top_.path().substr(0, 1) + "_drive.dat");
}

program_result listed_folder::run(const std::string& command_line) const {
  std::wstring environment =
      environment_for(top_ / "lists", win32::to_wide(top_ / "bin") + L";" + program_folder() +
                                          L";C:\\windows\\system32;C:\\windows");
  const std::string out = top_ / "stdout.txt";
  const std::string err = top_ / "stderr.txt";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = inheritable_file("NUL", GENERIC_READ, OPEN_EXISTING);
  startup.hStdOutput = inheritable_file(out, GENERIC_WRITE, CREATE_ALWAYS);
  startup.hStdError = inheritable_file(err, GENERIC_WRITE, CREATE_ALWAYS);
  // CreateProcessW may write into the command line, so it gets a buffer of its own.
  std::wstring command = win32::to_wide(command_line);
  PROCESS_INFORMATION child{};
  program_result result;
  if (CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT,
                     environment.data(), win32::to_wide(top_.path()).c_str(), &startup, &child)) {
    // After a minute the wait gives up, and a command still running then reports status 259
    // (STILL_ACTIVE).
    WaitForSingleObject(child.hProcess, 60000);
    GetExitCodeProcess(child.hProcess, &result.status);
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);
  } else {
    // The status keeps its default of 255, and this text stays in front of whatever is read back
    // below.
    result.err = "did not start: " + std::to_string(GetLastError());
  }
  // Close these before reading back: read_file shares the file for reading only, so a write handle
  // still open here would make it return "<missing>".
  for (const HANDLE h : {startup.hStdInput, startup.hStdOutput, startup.hStdError}) {
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  }
  result.out = read_file(out);
  result.err += read_file(err);
  return result;
}

program_result listed_folder::run_batch(const std::string& batch) const {
  // A later batch replaces the script of the one before.
  write_file(top_ / "run.cmd", "@echo off\r\n" + batch);
  return run("cmd.exe /d /c \"" + (top_ / "run.cmd") + "\"");
}

}  // namespace leap::test_support
