/*
 * Lists the subdirectories of one directory through a Windows find search. open_path starts the
 * search and passes it out as an opaque handle, read drains it into the sink, and close ends it
 * and frees its memory. Windows error codes travel as plain ints, which stored_not_walked and
 * throw_failure take. A handle is good for one read, as the search is not rewound, and needs one
 * close.
 */
#include "win32/walk/win32_directory_reader.h"

#include <windows.h>

#include <cstring>
#include <memory>

#include "win32/errors/system_error.h"
#include "win32/text/system_path.h"
#include "win32/text/wide_text.h"

namespace leap::win32 {

namespace {

// A search under way: its handle (none for a directory with no entries at
// all) and the entry FindFirstFileExW read.
struct search {
  HANDLE find = INVALID_HANDLE_VALUE;
  WIN32_FIND_DATAW entry{};
};

search* search_of(directory_reader::handle dir) { return reinterpret_cast<search*>(dir); }

bool is_dot_or_dot_dot(const wchar_t* name) {
  return name[0] == L'.' && (name[1] == L'\0' || (name[1] == L'.' && name[2] == L'\0'));
}

// Hands on `entry` when it is a subdirectory, its name in UTF-8 followed by a
// NUL in `buffer`.
void hand_on(const WIN32_FIND_DATAW& entry, std::vector<char>& buffer, subdirectory_sink& sink) {
  if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return;
  if (is_dot_or_dot_dot(entry.cFileName)) return;
  const std::string name = to_utf8(entry.cFileName);
  // The sink gets a view into this buffer, which the next entry overwrites.
  buffer.resize(name.size() + 1);
  std::memcpy(buffer.data(), name.data(), name.size());
  buffer[name.size()] = '\0';
  const bool enter = (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
  sink.subdirectory({buffer.data(), name.size()}, enter, nullptr);
}

}  // namespace

handle_plan win32_directory_reader::plan(int workers) {
  return {.workers = workers, .parents = 0, .whole_paths = true};
}

directory_reader::opened win32_directory_reader::open_path(const std::string& path) {
  std::wstring pattern = long_form(path);
  // "C:\" gives "\\?\C:\*" and "C:\WORK" gives "\\?\C:\WORK\*"; a root's own backslash is not
  // doubled.
  if (pattern.empty() || pattern.back() != L'\\') pattern.push_back(L'\\');
  pattern.push_back(L'*');
  auto s = std::make_unique<search>();
  s->find = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &s->entry, FindExSearchNameMatch,
                             nullptr, FIND_FIRST_EX_LARGE_FETCH);
  if (s->find == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    // No entry at all (a root has no "." and ".."): an empty directory.
    if (error != ERROR_FILE_NOT_FOUND && error != ERROR_NO_MORE_FILES) {
      return {.error = static_cast<int>(error)};
    }
  }
  // Ownership passes to the handle until close takes it back. An empty directory gets a handle
  // too, with no find handle inside; on the error return above, the search is freed here and
  // nothing is left to close.
  return {.dir = reinterpret_cast<handle>(s.release())};
}

directory_reader::opened win32_directory_reader::open_below(handle, const char*) {
  return {.error = ERROR_CALL_NOT_IMPLEMENTED};  // the plan says whole_paths
}

int win32_directory_reader::read(handle dir, const void*, std::vector<char>& buffer,
                                 subdirectory_sink& sink) {
  search* s = search_of(dir);
  if (s->find == INVALID_HANDLE_VALUE) return 0;
  // The first entry was already read by open_path, so it goes out before FindNextFileW overwrites
  // it.
  hand_on(s->entry, buffer, sink);
  while (FindNextFileW(s->find, &s->entry)) hand_on(s->entry, buffer, sink);
  // FindNextFileW returns false both at the end and on a failure; only the last error tells them
  // apart. Subdirectories handed on before a failure stay handed on.
  const DWORD error = GetLastError();
  return error == ERROR_NO_MORE_FILES ? 0 : static_cast<int>(error);
}

void win32_directory_reader::close(handle dir) {
  const std::unique_ptr<search> s(search_of(dir));
  if (s->find != INVALID_HANDLE_VALUE) FindClose(s->find);
}

bool win32_directory_reader::stored_not_walked(int error) const {
  switch (error) {
    case ERROR_ACCESS_DENIED:
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_DIRECTORY:
      return true;
    default:
      return false;
  }
}

void win32_directory_reader::throw_failure(int error, const std::string& path) const {
  throw_system_error(static_cast<unsigned long>(error), steps::scan_tree,
                     "cannot search the directory", path, missing_means::path);
}

}  // namespace leap::win32
