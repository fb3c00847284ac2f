#include "posix/files/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <random>

#include "error/run_error.h"
#include "posix/errors/system_error.h"
#include "posix/files/trusted_folder.h"
#include "posix/files/unnamed_file.h"
#include "posix/io/write_fully.h"
#include "posix/signals/interrupt.h"

namespace leap::posix {

namespace {

// A temporary file that nobody holds locked belongs to a run that ended
// without cleaning up. A named temporary file is made with no permissions
// and given them once it is locked; one without permissions is taken for a
// killed run's only after this long, which covers that moment.
constexpr std::time_t kUnlockedMomentSeconds = 10;
constexpr std::size_t kSuffixLength = 6;  // as mkostemp's XXXXXX

[[noreturn]] void throw_cannot_create(const std::string& name, int err) {
  if (disk_full(err)) throw_write_error(err, steps::save_directory_list, "the list file " + name);
  throw_system_error(err, steps::save_directory_list, "cannot create the list file", name,
                     missing_means::path);
}

// The mode the new list file gets: read and write for the user alone, or
// the old file's mode narrowed to that (a list file made by an older run,
// 0644, is tightened when it is replaced). A list file the user made
// read-only is not replaced: that is what marking it read-only asks for
// (root, whom the permission bits do not stop, is stopped by a file with no
// write bit at all).
mode_t mode_for_replacing(const std::string& name) {
  struct stat info;
  if (::lstat(name.c_str(), &info) != 0) {
    if (errno != ENOENT && errno != ENOTDIR)
      throw_system_error(errno, steps::save_directory_list, "cannot replace the list file", name);
    return list_file_mode;
  }
  if (!S_ISREG(info.st_mode)) return list_file_mode;  // the rename will say what it is
  check_list_file_owner(info, name, steps::save_directory_list);
  const bool no_write_bit = (info.st_mode & 0222) == 0;
  const bool denied = ::faccessat(AT_FDCWD, name.c_str(), W_OK, AT_EACCESS) != 0 &&
                      (errno == EACCES || errno == EPERM);
  if (no_write_bit || denied) {
    throw run_error(error_number::access_denied,
                    "cannot replace the list file " + name + ": access is denied (it is read-only)",
                    steps::save_directory_list);
  }
  return static_cast<mode_t>(info.st_mode & list_file_mode);
}

bool is_temporary_of(std::string_view entry, std::string_view base) {
  if (entry.size() != base.size() + 1 + kSuffixLength || !entry.starts_with(base)) return false;
  if (entry[base.size()] != '.') return false;
  for (const char c : entry.substr(base.size() + 1)) {
    const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!alnum) return false;
  }
  return true;
}

// Whether the temporary file `named` may be a killed run's: the user's own
// regular file, and, if it has no permissions yet, old enough that no save
// is in the moment between making it and locking it.
bool may_be_stale(const struct stat& named) {
  if (!S_ISREG(named.st_mode) || named.st_uid != ::geteuid()) return false;
  return (named.st_mode & 07777) != 0 ||
         std::time(nullptr) - named.st_mtime >= kUnlockedMomentSeconds;
}

// Opens the temporary file `entry` of directory `dir_fd`, seen as `named`,
// to lock it. One with no permissions (a save killed before it gave them)
// is first made readable: only root could open it as it is. Every other one
// has a write bit (a read-only list file is never replaced), if no read bit.
int open_to_lock(int dir_fd, const char* entry, const struct stat& named) {
  mode_t mode = named.st_mode & 07777;
  if (mode == 0) {
    if (::fchmodat(dir_fd, entry, S_IRUSR, AT_SYMLINK_NOFOLLOW) != 0) return -1;
    mode = S_IRUSR;
  }
  const int access = (mode & S_IRUSR) != 0 ? O_RDONLY : O_WRONLY;
  return ::openat(dir_fd, entry, access | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
}

bool same_file(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Removes the temporary file `entry` of directory `dir_fd` when no save
// holds it: a save keeps its temporary file locked from before it has a
// name until it is renamed, and the lock ends with the process that held it.
// It is judged by its name first, so that one the user cannot open yet is
// judged too.
void remove_if_stale(int dir_fd, const char* entry) {
  struct stat named;
  if (::fstatat(dir_fd, entry, &named, AT_SYMLINK_NOFOLLOW) != 0 || !may_be_stale(named)) return;
  const int fd = open_to_lock(dir_fd, entry, named);
  if (fd < 0) return;
  struct stat opened, still;
  if (::fstat(fd, &opened) == 0 && same_file(opened, named) &&
      ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
      ::fstatat(dir_fd, entry, &still, AT_SYMLINK_NOFOLLOW) == 0 && same_file(still, opened)) {
    ::unlinkat(dir_fd, entry, 0);
  }
  ::close(fd);
}

// Temporary files of `name` that killed runs left behind.
void remove_stale_temporaries(const std::string& name) {
  DIR* dir = ::opendir(directory_of(name).c_str());
  if (dir == nullptr) return;  // creating the new file will say why
  const std::string base = base_of(name);
  while (const dirent* entry = ::readdir(dir)) {
    if (is_temporary_of(entry->d_name, base)) remove_if_stale(::dirfd(dir), entry->d_name);
  }
  ::closedir(dir);
}

std::string random_suffix() {
  static constexpr char kAlphabet[] =
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  thread_local std::mt19937 random{std::random_device{}()};
  std::uniform_int_distribution<std::size_t> pick(0, sizeof kAlphabet - 2);
  std::string suffix;
  for (std::size_t i = 0; i < kSuffixLength; ++i) suffix.push_back(kAlphabet[pick(random)]);
  return suffix;
}

// A named temporary file beside `name`, locked, with `mode` (which has a
// write bit: a read-only file is never replaced).
int create_named_temporary(const std::string& name, mode_t mode, std::string& temporary) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary = name + "." + random_suffix();
    const int fd = ::open(temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) throw_cannot_create(name, errno);
    ::flock(fd, LOCK_EX | LOCK_NB);
    ::fchmod(fd, mode);
    return fd;
  }
  throw_cannot_create(name, EEXIST);
}

// Writes into an unnamed file where the system has them, else into a named
// temporary file; renames over the list file when finished.
class atomic_writer : public file_writer {
 public:
  atomic_writer(std::string name, int fd, std::string temporary, mode_t mode)
      : name_(std::move(name)), temporary_(std::move(temporary)), fd_(fd), mode_(mode) {
    if (!temporary_.empty()) set_file_to_remove_on_interrupt(temporary_);
  }

  ~atomic_writer() override {
    if (fd_ >= 0) ::close(fd_);
    if (!finished_ && !temporary_.empty()) ::unlink(temporary_.c_str());
    clear_file_to_remove_on_interrupt();
  }

  void write(std::string_view bytes) override { write_to(fd_, bytes); }

  void finish() override {
    // A full disk may only show when the data reaches it.
    if (::fsync(fd_) != 0) fail_writing(errno);
    if (temporary_.empty()) give_a_name();
    // Renamed while still open, and so still locked: until then another
    // run's clean-up would take the unlocked file for a killed run's.
    if (::rename(temporary_.c_str(), name_.c_str()) != 0) {
      throw_system_error(errno, steps::save_directory_list, "cannot replace the list file", name_);
    }
    finished_ = true;
    // The data reached the disk with fsync; a late close error changes
    // nothing of the file now in place.
    ::close(fd_);
    fd_ = -1;
  }

 private:
  [[noreturn]] void fail_writing(int err) const {
    throw_write_error(err, steps::save_directory_list, "the list file " + name_);
  }

  void write_to(int fd, std::string_view bytes) const {
    if (const int err = write_fully(fd, bytes); err != 0) fail_writing(err);
  }

  // The complete unnamed file gets a temporary name beside the list file,
  // to be renamed over it.
  void give_a_name() {
    for (int attempt = 0; attempt < 100; ++attempt) {
      std::string candidate = name_ + "." + random_suffix();
      if (link_unnamed_file(fd_, candidate)) {
        temporary_ = std::move(candidate);
        set_file_to_remove_on_interrupt(temporary_);
        return;
      }
      if (errno != EEXIST) break;
    }
    copy_into_named_file();
  }

  // Where the unnamed file cannot be linked (no /proc, no privilege), its
  // bytes go into a named temporary file instead.
  void copy_into_named_file() {
    std::string temporary;
    const int named = create_named_temporary(name_, mode_, temporary);
    temporary_ = temporary;
    set_file_to_remove_on_interrupt(temporary_);
    const int unnamed = fd_;
    fd_ = named;
    char buffer[1 << 16];
    for (off_t at = 0;;) {
      const ssize_t n = ::pread(unnamed, buffer, sizeof buffer, at);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        const int err = errno;
        ::close(unnamed);
        fail_writing(err);
      }
      if (n == 0) break;
      write_to(fd_, {buffer, static_cast<std::size_t>(n)});
      at += n;
    }
    ::close(unnamed);
    if (::fsync(fd_) != 0) fail_writing(errno);
  }

  std::string name_;
  std::string temporary_;  // empty while the file has no name
  int fd_;
  mode_t mode_;
  bool finished_ = false;
};

}  // namespace

std::unique_ptr<file_writer> replace_file_atomically(const std::string& name) {
  // Checked before anything is written there.
  check_list_folder(directory_of(name),
                    {steps::save_directory_list, "cannot create the list file", name});
  const mode_t mode = mode_for_replacing(name);
  remove_stale_temporaries(name);
  const int unnamed = open_unnamed_file(directory_of(name), 0600);
  if (unnamed >= 0) {
    // Locked before it has a name, so that no other run takes it for stale.
    ::flock(unnamed, LOCK_EX | LOCK_NB);
    ::fchmod(unnamed, mode);
    return std::make_unique<atomic_writer>(name, unnamed, std::string{}, mode);
  }
  if (!unnamed_files_unsupported(errno)) throw_cannot_create(name, errno);
  std::string temporary;
  const int fd = create_named_temporary(name, mode, temporary);
  return std::make_unique<atomic_writer>(name, fd, std::move(temporary), mode);
}

}  // namespace leap::posix
