#include "posix/files/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "posix/errors/dos_error.h"

namespace leap::posix {

namespace {

// Where the signal handler finds the temporary file's name.
char pending_name[4096 + 64];
std::atomic<bool> pending{false};

void set_pending(const std::string& name) {
  if (name.size() >= sizeof pending_name) return;  // too long to remember; still removed normally
  std::memcpy(pending_name, name.c_str(), name.size() + 1);
  pending.store(true);
}

void clear_pending() { pending.store(false); }

class atomic_writer : public file_writer {
 public:
  atomic_writer(std::string name, std::string temporary, int fd)
      : name_(std::move(name)), temporary_(std::move(temporary)), fd_(fd) {
    set_pending(temporary_);
  }

  ~atomic_writer() override {
    if (fd_ >= 0) ::close(fd_);
    if (!finished_) ::unlink(temporary_.c_str());
    clear_pending();
  }

  void write(std::string_view bytes) override {
    while (!bytes.empty()) {
      const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) throw_write_error(errno, steps::save_directory_list, "the list file " + name_);
      if (n == 0) throw_write_error(ENOSPC, steps::save_directory_list, "the list file " + name_);
      bytes.remove_prefix(static_cast<std::size_t>(n));
    }
  }

  void finish() override {
    // A full disk may only show when the data reaches it.
    if (::fsync(fd_) != 0) {
      throw_write_error(errno, steps::save_directory_list, "the list file " + name_);
    }
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) {
      throw_write_error(errno, steps::save_directory_list, "the list file " + name_);
    }
    if (::rename(temporary_.c_str(), name_.c_str()) != 0) {
      throw_errno(errno, steps::save_directory_list, "cannot replace the list file", name_);
    }
    finished_ = true;
  }

 private:
  std::string name_;
  std::string temporary_;
  int fd_;
  bool finished_ = false;
};

}  // namespace

std::unique_ptr<file_writer> replace_file_atomically(const std::string& name) {
  std::string temporary = name + ".XXXXXX";
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) {
    if (disk_full(errno))
      throw_write_error(errno, steps::save_directory_list, "the list file " + name);
    throw_errno(errno, steps::save_directory_list, "cannot create the list file", name,
                missing_means::path);
  }
  // mkostemp makes the file private; list files are as private as the
  // directory that holds them, but keep the usual mode for a user's file.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, static_cast<mode_t>(0666 & ~mask));
  return std::make_unique<atomic_writer>(name, std::move(temporary), fd);
}

const char* pending_temporary_file() { return pending.load() ? pending_name : nullptr; }

}  // namespace leap::posix
