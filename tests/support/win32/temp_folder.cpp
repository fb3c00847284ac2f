/*
 * Gives the Windows tests a folder of their own, the file operations to fill it, and directory
 * links. A folder gets its unique name when constructed and is removed with all its contents when
 * destroyed. Names pass through long_form on their way to the system calls. The operations that
 * change files throw on failure, while reading reports a marker text and the final removal ignores
 * errors. Links are tried through Windows first and then, under wine, through the host's own ln.
 */
#include "support/win32/temp_folder.h"

#include <windows.h>

#include <atomic>
#include <stdexcept>

#include "win32/text/system_path.h"
#include "win32/text/wide_text.h"

namespace leap::test_support {

namespace {

using win32::long_form;

// Empties the directory first, depth first, because RemoveDirectoryW takes only an empty one.
// Failures are passed over, as this runs from a destructor.
void remove_tree(const std::wstring& dir) {
  WIN32_FIND_DATAW entry;
  const HANDLE find = FindFirstFileW((dir + L"\\*").c_str(), &entry);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = entry.cFileName;
      if (name == L"." || name == L"..") continue;
      const std::wstring full = dir + L"\\" + name;
      // A read-only file cannot be deleted, so its attributes are reset first. The tests below
      // still use the attributes from the listing.
      SetFileAttributesW(full.c_str(), FILE_ATTRIBUTE_NORMAL);
      // A link to a directory carries both flags; entering it would delete files outside the tree.
      const bool walk_into = (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
                             (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
      if (walk_into) {
        remove_tree(full);
      } else if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        RemoveDirectoryW(full.c_str());  // a link: only the link goes
      } else {
        DeleteFileW(full.c_str());
      }
    } while (FindNextFileW(find, &entry));
    // An open search keeps the directory in use, so it must be closed before the removal below.
    FindClose(find);
  }
  RemoveDirectoryW(dir.c_str());
}

}  // namespace

temp_folder::temp_folder() {
  // Shared by all folders of this process and atomic, so threads draw different numbers; the
  // process id keeps parallel test programs apart.
  static std::atomic<int> count{0};
  wchar_t base[MAX_PATH + 1];
  const DWORD length = GetTempPathW(MAX_PATH + 1, base);
  if (length == 0) throw std::runtime_error("GetTempPathW failed");
  std::wstring dir(base, length);
  // The long name, so that paths below it are what the program sees.
  wchar_t full[MAX_PATH + 1];
  // When the buffer is too small the call returns the size it needs, which the upper bound
  // rejects; the name then stays as it was.
  if (const DWORD n = GetLongPathNameW(dir.c_str(), full, MAX_PATH + 1); n != 0 && n <= MAX_PATH) {
    dir.assign(full, n);
  }
  // GetTempPathW ends its answer with a backslash, and the candidate adds its own.
  if (!dir.empty() && dir.back() == L'\\') dir.pop_back();
  for (;;) {
    const std::wstring candidate = dir + L"\\leap-test-" + std::to_wstring(GetCurrentProcessId()) +
                                   L"-" + std::to_wstring(count++);
    if (CreateDirectoryW(candidate.c_str(), nullptr)) {
      path_ = win32::stored_path(candidate);
      return;
    }
    // A folder left by an earlier process with the same id only costs a number; any other error
    // would repeat for ever, so it throws.
    if (GetLastError() != ERROR_ALREADY_EXISTS)
      throw std::runtime_error("cannot make a temp folder");
  }
}

temp_folder::~temp_folder() { remove_tree(long_form(path_)); }

void write_file(const std::string& name, const std::string& bytes) {
  // An existing file is emptied first. Sharing is 0, so the open fails while another handle to the
  // file has access to it.
  const HANDLE file = CreateFileW(long_form(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot write " + name);
  DWORD written = 0;
  const bool ok =
      WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  // Closed before the check, so that the throw leaves no handle open.
  CloseHandle(file);
  if (!ok || written != bytes.size()) throw std::runtime_error("cannot write " + name);
}

std::string read_file(const std::string& name) {
  const HANDLE file = CreateFileW(long_form(name).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  // Any failure to open gives this text, not just an absent file; an empty file gives an empty
  // string.
  if (file == INVALID_HANDLE_VALUE) return "<missing>";
  std::string bytes;
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got != 0)
    bytes.append(buffer, got);
  CloseHandle(file);
  return bytes;
}

void make_folders(const std::string& path) {
  // The search starts at 3 to pass the backslash of the drive. For C:\a\b it makes C:\a, then
  // finds no more backslashes and makes the whole path, so the path must start with a drive.
  for (std::size_t at = path.find('\\', 3);; at = path.find('\\', at + 1)) {
    const std::string dir = path.substr(0, at);
    if (!CreateDirectoryW(long_form(dir).c_str(), nullptr) &&
        GetLastError() != ERROR_ALREADY_EXISTS) {
      throw std::runtime_error("cannot make " + dir);
    }
    if (at == std::string::npos) return;
  }
}

void set_attributes(const std::string& path, std::uint32_t attributes) {
  if (!SetFileAttributesW(long_form(path).c_str(), attributes)) {
    throw std::runtime_error("cannot set the attributes of " + path);
  }
}

bool exists(const std::string& path) {
  // Files and folders both count, and so does a link whose target is gone, since the attributes
  // are the link's own.
  return GetFileAttributesW(long_form(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace leap::test_support

namespace leap::test_support {

namespace {

bool is_reparse_point(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

// The host's name for a Windows path, when running under wine.
std::string unix_name(const std::wstring& path) {
  using to_unix = char* (*)(const wchar_t*);
  // Looked up at run time because only wine's kernel32 has this function; on Windows the result is
  // an empty name.
  const auto convert = reinterpret_cast<to_unix>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
  if (convert == nullptr) return {};
  char* name = convert(path.c_str());
  if (name == nullptr) return {};
  std::string result = name;
  // The name was allocated on the process heap by wine and is freed there, after the copy.
  HeapFree(GetProcessHeap(), 0, name);
  return result;
}

// True means only that ln was started and given time, so the caller must still look for the link.
// Without host names, as on Windows, it gives up at once.
bool host_symlink(const std::wstring& link, const std::wstring& target) {
  const std::string from = unix_name(target);
  const std::string to = unix_name(link);
  if (from.empty() || to.empty()) return false;
  std::wstring command =
      L"Z:\\bin\\ln -s \"" + win32::to_wide(from) + L"\" \"" + win32::to_wide(to) + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(L"Z:\\bin\\ln", command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process)) {
    return false;
  }
  // Wine cannot wait for a host program to end (the wait fails at once):
  // wait for the link to appear instead.
  WaitForSingleObject(process.hProcess, 10000);
  CloseHandle(process.hProcess);
  CloseHandle(process.hThread);
  // Up to 500 looks with 10 ms between them, about five seconds in all.
  for (int tries = 0; tries < 500 && GetFileAttributesW(link.c_str()) == INVALID_FILE_ATTRIBUTES;
       ++tries) {
    Sleep(10);
  }
  return true;
}

}  // namespace

bool make_directory_link(const std::string& link, const std::string& target) {
  const std::wstring l = long_form(link);
  const std::wstring t = long_form(target);
  // The return value is not used: what counts is whether a reparse point is there afterwards, and
  // the same test judges the fallback.
  CreateSymbolicLinkW(l.c_str(), t.c_str(),
                      SYMBOLIC_LINK_FLAG_DIRECTORY | SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE);
  if (is_reparse_point(l)) return true;
  return host_symlink(win32::system_path(link), win32::system_path(target)) && is_reparse_point(l);
}

}  // namespace leap::test_support
