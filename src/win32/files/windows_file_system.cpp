#include "win32/files/windows_file_system.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "win32/errors/system_error.h"
#include "win32/files/atomic_file.h"
#include "win32/files/drive_of.h"
#include "win32/text/system_path.h"
#include "win32/text/wide_text.h"
#include "win32/walk/start_walk.h"

namespace leap::win32 {

std::string windows_file_system::current_directory() {
  std::vector<wchar_t> buffer(MAX_PATH + 1);
  for (;;) {
    // The result has two meanings: the length without the ending NUL when the path fitted, else
    // the size needed with it. Hence the strict comparison below, and a loop, since the directory
    // may change to a longer one between two calls.
    const DWORD length = GetCurrentDirectoryW(static_cast<DWORD>(buffer.size()), buffer.data());
    if (length == 0) {
      throw_system_error(GetLastError(), steps::dispatch_command, "cannot find",
                         "the current directory", missing_means::path);
    }
    if (length < buffer.size()) return stored_path({buffer.data(), length});
    buffer.resize(length + 1);
  }
}

drive_info windows_file_system::current_drive() { return drive_of(current_directory()); }

std::vector<drive_info> windows_file_system::other_drives() {
  const drive_info current = current_drive();
  // Bit 0 is A, bit 1 is B and so on: a mask of 12 means C and D, and with C current only D is
  // returned.
  const DWORD letters = GetLogicalDrives();
  std::vector<drive_info> drives;
  for (int i = 0; i < 26; ++i) {
    const char letter = static_cast<char>('A' + i);
    if ((letters & (DWORD{1} << i)) == 0 || letter == current.letter) continue;
    drives.push_back(drive_of(std::string(1, letter) + ":\\"));
  }
  return drives;
}

std::string windows_file_system::join_path(std::string_view dir, std::string_view name) {
  std::string path(dir);
  // A root already ends in a backslash: "C:\" and "WORK" give "C:\WORK", while "C:\WORK" and "SRC"
  // need one added.
  if (path.empty() || path.back() != '\\') path.push_back('\\');
  path += name;
  return path;
}

std::size_t windows_file_system::longest_path() const {
  // Long paths need both the system's setting and the program's manifest;
  // RtlAreLongPathsEnabled says whether both hold (Windows 10 1607 and later).
  using query = BOOLEAN(NTAPI*)();
  // Worked out on the first call and kept for the life of the process. The function is looked up
  // by name because older systems lack it; a missing one counts as no long paths.
  static const bool long_paths = [] {
    const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    const auto enabled = ntdll == nullptr ? nullptr
                                          : reinterpret_cast<query>(reinterpret_cast<void*>(
                                                GetProcAddress(ntdll, "RtlAreLongPathsEnabled")));
    return enabled != nullptr && enabled() != 0;
  }();
  // In UTF-16 units, the measure path_length() counts in. MAX_PATH is 260 with the ending NUL
  // included, so the short limit is 258.
  return long_paths ? 32766 : MAX_PATH - 2;
}

// Windows limits a path by its UTF-16 units, not by the UTF-8 bytes it is
// kept in: a name of accented letters takes two bytes a letter but one unit.
path_length_counter windows_file_system::path_length() const { return utf16_length; }

std::unique_ptr<directory_walk> windows_file_system::walk_drive(const std::string& designator) {
  walk_options options;
  // The limit and the counter belong together: a limit in UTF-16 units checked against a UTF-8
  // byte count would turn away paths that fit.
  options.longest_path = longest_path();
  options.path_length = path_length();
  return start_walk(designator, options);
}

bool windows_file_system::file_exists(const std::string& name) {
  const DWORD attributes = GetFileAttributesW(system_path(name).c_str());
  // A directory of that name counts as no file.
  if (attributes != INVALID_FILE_ATTRIBUTES) return (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
  const DWORD error = GetLastError();
  // Either the file or a folder above it is missing, which is a plain "no". Other errors, such as
  // access denied, leave the question open and are thrown.
  if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return false;
  throw_system_error(error, steps::file_exists, "cannot look for the list file", name);
}

namespace {

// A list file open for reading: read by offset into the caller's memory.
// Other programs may write it meanwhile (it is opened sharing write and
// delete); what was read does not change with it.
class open_list_file : public readable_file {
 public:
  // Takes over the handle, which must be valid as the destructor closes it unchecked. The size is
  // the one found at opening and is not refreshed.
  open_list_file(HANDLE file, std::string name, std::size_t size)
      : file_(file), name_(std::move(name)), size_(size) {}
  ~open_list_file() override { CloseHandle(file_); }
  open_list_file(const open_list_file&) = delete;
  open_list_file& operator=(const open_list_file&) = delete;
  std::size_t size() const override { return size_; }

  // Fills as much of the span as the file has from the offset on and returns that count; a result
  // below into.size() means the end was reached, not a failure.
  std::size_t read_at(std::size_t offset, std::span<char> into) const override {
    std::size_t done = 0;
    while (done < into.size()) {
      // At most a gigabyte a call: ReadFile counts in 32 bits.
      const DWORD ask = static_cast<DWORD>(std::min<std::size_t>(into.size() - done, 1u << 30));
      // The handle is synchronous, so this structure only carries the position. Each read names
      // its own offset and none depends on where the last one ended.
      OVERLAPPED at{};
      const auto from = static_cast<std::uint64_t>(offset + done);
      // The 64-bit offset is split in halves: 5 GiB (0x140000000) gives OffsetHigh 1 and Offset
      // 0x40000000.
      at.Offset = static_cast<DWORD>(from);
      at.OffsetHigh = static_cast<DWORD>(from >> 32);
      DWORD got = 0;
      if (!ReadFile(file_, into.data() + done, ask, &got, &at)) {
        const DWORD error = GetLastError();
        if (error == ERROR_HANDLE_EOF) break;  // cut short since it was opened
        throw_system_error(error, steps::load_directory_list, "cannot read the list file", name_);
      }
      // Without this a read that succeeds with no bytes would repeat forever.
      if (got == 0) break;
      done += got;
    }
    return done;
  }

 private:
  HANDLE file_;
  std::string name_;
  std::size_t size_;
};

}  // namespace

std::unique_ptr<readable_file> windows_file_system::open_file(const std::string& name) {
  HANDLE file = CreateFileW(system_path(name).c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    // The usual cause of either: this drive was never walked (before the
    // first save of any drive, the list folder is not there either: 3).
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) {
      throw_system_error(error, steps::load_directory_list, "cannot open the list file",
                         name + " (run leap alone, leap /rr or leap --update to make it)");
    }
    throw_system_error(error, steps::load_directory_list, "cannot open the list file", name);
  }
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file, &size)) {
    const DWORD error = GetLastError();
    CloseHandle(file);
    throw_system_error(error, steps::load_directory_list, "cannot read the list file", name);
  }
  return std::make_unique<open_list_file>(file, name, static_cast<std::size_t>(size.QuadPart));
}

// Differs from open_file in never throwing for a file that cannot be opened or measured: the
// caller gets null and no reason.
std::unique_ptr<readable_file> windows_file_system::open_own_file(const std::string& name) {
  HANDLE file = CreateFileW(system_path(name).c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  LARGE_INTEGER size{};
  // A name can also open a device or a pipe, which has no fixed size to read by offset; only disk
  // files are accepted.
  if (GetFileType(file) != FILE_TYPE_DISK || !GetFileSizeEx(file, &size)) {
    CloseHandle(file);
    return nullptr;
  }
  return std::make_unique<open_list_file>(file, name, static_cast<std::size_t>(size.QuadPart));
}

std::unique_ptr<file_writer> windows_file_system::replace_file(const std::string& name) {
  return replace_file_atomically(name);
}

// Tries the first step of a save, creating a file in the list's folder, and throws as a save would
// if that fails. The returned writer is destroyed at the end of the statement.
void windows_file_system::check_replaceable(const std::string& name) {
  // The writer, ended unfinished, removes its temporary file; the list file
  // itself is not touched.
  replace_file_atomically(name);
}

std::optional<std::chrono::seconds> windows_file_system::file_age(const std::string& name) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(system_path(name).c_str(), GetFileExInfoStandard, &data)) {
    return std::nullopt;
  }
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  // Each in whole seconds first: a count of 100 ns ticks fills 64 bits, and
  // one of seconds since 1601 stays far below 2^63, so that the difference
  // of any two cannot overflow.
  const auto seconds = [](const FILETIME& t) {
    const unsigned long long ticks =
        (static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
    return static_cast<long long>(ticks / 10'000'000);
  };
  return std::chrono::seconds{seconds(now) - seconds(data.ftLastWriteTime)};
}

// Moves this process only; the command prompt follows through the path that hand_over_directory
// prints.
void windows_file_system::change_directory(const std::string& path) {
  if (!SetCurrentDirectoryW(system_path(path).c_str())) {
    throw_system_error(GetLastError(), steps::change_directory, "cannot change to the directory",
                       path, missing_means::path);
  }
}

}  // namespace leap::win32
