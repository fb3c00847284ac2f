#include "windows/walk/find_walk.h"

#include <windows.h>

#include "windows/errors/system_error.h"
#include "windows/text/system_path.h"
#include "windows/text/wide_text.h"

namespace leap::windows {

namespace {

class find_walk final : public directory_walk {
 public:
  // `dir` is the directory's long form, ending with "\"; `enterable` false
  // gives the empty search of a directory that is not walked.
  find_walk(std::wstring dir, bool enterable) : dir_(std::move(dir)), ended_(!enterable) {}

  ~find_walk() override {
    if (find_ != INVALID_HANDLE_VALUE) FindClose(find_);
  }

  bool next(std::string_view& name) override {
    while (!ended_ && advance()) {
      if (!wanted(data_)) continue;
      name_ = to_utf8(data_.cFileName);
      current_enterable_ = (data_.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
      name = name_;
      return true;
    }
    return false;
  }

  std::unique_ptr<directory_walk> descend() override {
    return std::make_unique<find_walk>(dir_ + data_.cFileName + L"\\", current_enterable_);
  }

 private:
  static bool wanted(const WIN32_FIND_DATAW& entry) {
    return (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 && entry.cFileName[0] != L'.';
  }

  // Reads the next entry into data_; false at the end of the directory.
  bool advance() {
    if (find_ == INVALID_HANDLE_VALUE) return first();
    if (FindNextFileW(find_, &data_)) return true;
    const DWORD error = GetLastError();
    end();
    if (error != ERROR_NO_MORE_FILES) fail(error);
    return false;
  }

  bool first() {
    find_ = FindFirstFileExW((dir_ + L"*").c_str(), FindExInfoBasic, &data_, FindExSearchNameMatch,
                             nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (find_ != INVALID_HANDLE_VALUE) return true;
    const DWORD error = GetLastError();
    ended_ = true;
    // Nothing in it, not allowed in, or gone since its parent was read:
    // stored by the parent, not walked.
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_NO_MORE_FILES ||
        error == ERROR_ACCESS_DENIED || error == ERROR_PATH_NOT_FOUND || error == ERROR_DIRECTORY) {
      return false;
    }
    fail(error);
  }

  void end() {
    ended_ = true;
    FindClose(find_);
    find_ = INVALID_HANDLE_VALUE;
  }

  [[noreturn]] void fail(DWORD error) const {
    throw_system_error(error, steps::scan_tree, "cannot search the directory", stored_path(dir_),
                       missing_means::path);
  }

  std::wstring dir_;
  HANDLE find_ = INVALID_HANDLE_VALUE;
  WIN32_FIND_DATAW data_{};
  std::string name_;
  bool current_enterable_ = false;
  bool ended_;
};

}  // namespace

std::unique_ptr<directory_walk> start_find_walk(const std::string& designator) {
  std::string dir = designator;
  if (dir.empty() || dir.back() != '\\') dir.push_back('\\');
  return std::make_unique<find_walk>(long_form(dir), true);
}

}  // namespace leap::windows
