/*
 * Saves a list file by writing a temporary one beside it and moving that over the old name.
 * replace_file_atomically creates the temporary file and gives it to an atomic_writer; the caller
 * then calls write() as often as needed and finish() once. Until the move in finish() succeeds the
 * old file is untouched, and a writer destroyed before that deletes its temporary file. The
 * temporary name is also kept in a shared variable under a mutex, for the control handler's
 * thread.
 */
#include "win32/files/atomic_file.h"

#include <windows.h>

#include <atomic>
#include <mutex>

#include "error/run_error.h"
#include "win32/errors/system_error.h"
#include "win32/text/system_path.h"

namespace leap::win32 {

namespace {

// The temporary file of the save under way, for the control handler, which
// runs on a thread of its own.
std::mutex pending_mutex;
// Empty while no save is under way. It holds a single name, so a second writer alive at the same
// time would displace the first one's.
std::wstring pending_name;

void set_pending(const std::wstring& name) {
  const std::lock_guard lock(pending_mutex);
  pending_name = name;
}

[[noreturn]] void throw_list_write_error(DWORD error, const std::string& name) {
  throw_write_error(error, steps::save_directory_list, "the list file " + name);
}

// Owns the handle and the temporary file from construction on; name_ is the final file, used for
// the move and in messages.
class atomic_writer : public file_writer {
 public:
  atomic_writer(std::string name, std::wstring temporary, HANDLE file)
      : name_(std::move(name)), temporary_(std::move(temporary)), file_(file) {
    set_pending(temporary_);
  }

  ~atomic_writer() override {
    // Closed before the deletion: the file was opened without sharing, so DeleteFileW would fail
    // while this handle is open.
    if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
    if (!finished_) DeleteFileW(temporary_.c_str());
    set_pending({});
  }

  void write(std::string_view bytes) override {
    while (!bytes.empty()) {
      // WriteFile takes a 32-bit count, so larger data goes out in pieces of at most 1 GiB.
      const auto chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
      DWORD written = 0;
      if (!WriteFile(file_, bytes.data(), chunk, &written, nullptr)) {
        throw_list_write_error(GetLastError(), name_);
      }
      if (written == 0) throw_list_write_error(ERROR_DISK_FULL, name_);
      bytes.remove_prefix(written);
    }
  }

  void finish() override {
    // The data must be on disk before the move, or a crash could leave the new name on a file with
    // missing contents.
    if (!FlushFileBuffers(file_)) throw_list_write_error(GetLastError(), name_);
    const HANDLE file = file_;
    // Cleared before the close, so that the destructor does not close the handle again when
    // CloseHandle fails and the next line throws.
    file_ = INVALID_HANDLE_VALUE;
    if (!CloseHandle(file)) throw_list_write_error(GetLastError(), name_);
    if (!MoveFileExW(temporary_.c_str(), system_path(name_).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
      throw_system_error(GetLastError(), steps::save_directory_list, "cannot replace the list file",
                         name_);
    }
    // Set only after the move; any throw above leaves it false and the destructor removes the
    // temporary file.
    finished_ = true;
  }

 private:
  std::string name_;
  std::wstring temporary_;
  HANDLE file_;
  bool finished_ = false;
};

// "NAME.<process>-<count>": new for every save, so that two runs saving at
// once never share a temporary file.
std::wstring temporary_name(const std::string& name, int attempt) {
  // Counts every call, retries included: in process 4120 the first name ends in ".4120-0-0" and,
  // if that exists, the next in ".4120-1-1".
  static std::atomic<unsigned> count{0};
  return system_path(name) + L"." + std::to_wstring(GetCurrentProcessId()) + L"-" +
         std::to_wstring(count++) + L"-" + std::to_wstring(attempt);
}

}  // namespace

std::unique_ptr<file_writer> replace_file_atomically(const std::string& name) {
  for (int attempt = 0;; ++attempt) {
    std::wstring temporary = temporary_name(name, attempt);
    // CREATE_NEW fails on an existing name, so a file left by another run is never overwritten.
    const HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      return std::make_unique<atomic_writer>(name, std::move(temporary), file);
    }
    const DWORD error = GetLastError();
    // Only a taken name is worth another try; after attempts 0 to 100 have all met one, the error
    // is reported like any other.
    if (error == ERROR_FILE_EXISTS && attempt < 100) continue;
    if (error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL) {
      throw_list_write_error(error, name);
    }
    // A file about to be created cannot itself be missing, so "not found" here means a directory
    // of its path (3).
    throw_system_error(error, steps::save_directory_list, "cannot create the list file", name,
                       missing_means::path);
  }
}

void remove_pending_temporary_file() {
  const std::lock_guard lock(pending_mutex);
  if (!pending_name.empty()) DeleteFileW(pending_name.c_str());
}

}  // namespace leap::win32
