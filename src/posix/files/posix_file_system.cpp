#include "posix/files/posix_file_system.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <set>

#include "error/run_error.h"
#include "posix/errors/system_error.h"
#include "posix/files/atomic_file.h"
#include "posix/files/change_directory.h"
#include "posix/files/current_directory.h"
#include "posix/mounts/mount_point.h"
#include "posix/mounts/mount_table.h"
#include "posix/walk/start_walk.h"

namespace leap::posix {

namespace {

// A list file mapped into memory: one linear pass with no copy.
class mapped_file : public file_contents {
 public:
  mapped_file(void* data, std::size_t size) : data_(data), size_(size) {}
  ~mapped_file() override {
    if (size_ != 0) ::munmap(data_, size_);
  }
  std::string_view bytes() const override { return {static_cast<const char*>(data_), size_}; }

 private:
  void* data_;
  std::size_t size_;
};

class descriptor {
 public:
  explicit descriptor(int fd) : fd_(fd) {}
  ~descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  descriptor(const descriptor&) = delete;
  descriptor& operator=(const descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

// A regular file that cannot be mapped (some special file systems) is read,
// never beyond the size it had when opened: a file that grows while it is
// read must not fill the memory.
std::unique_ptr<file_contents> read_whole(int fd, const std::string& name, std::size_t size) {
  std::string bytes;
  bytes.resize(size);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t n = ::read(fd, bytes.data() + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0)
      throw_system_error(errno, steps::load_directory_list, "cannot read the list file", name);
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  bytes.resize(done);
  return std::make_unique<owned_contents>(std::move(bytes));
}

// What a file that is not a list file is, for the report.
const char* kind_of(mode_t mode) {
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "a special file";
}

[[noreturn]] void throw_too_large(const std::string& name, std::uint64_t size) {
  throw run_error(error_number::memory_exhausted,
                  "the list file " + name + " is too large to hold in memory (" +
                      std::to_string(size) + " bytes)",
                  steps::load_directory_list);
}

}  // namespace

namespace {

drive_info drive_at(const std::string& mount_point) {
  return drive_info{
      .list_name = escape_mount_point(mount_point), .designator = mount_point, .root = mount_point};
}

}  // namespace

drive_info posix_file_system::current_drive() {
  const auto table = mount_points();
  if (!table && !said_no_mount_table_ && notice_) {
    said_no_mount_table_ = true;
    notice_(
        "leap: the mount table cannot be read, so the current file system and those mounted "
        "below it are told apart by device number");
  }
  // In a removed directory, the file system it was on.
  const std::string mount = mount_point_in(table, current_or_nearest_directory());
  return drive_at(mount);
}

std::vector<drive_info> posix_file_system::other_drives() {
  // Only the mount table names the file systems mounted now; without it
  // there is nothing to go by.
  const auto table = drive_mount_points();
  if (!table) return {};
  std::set<std::string> seen{current_drive().root};
  std::vector<drive_info> drives;
  for (const std::string& point : *table) {
    if (seen.insert(point).second) drives.push_back(drive_at(point));
  }
  return drives;
}

std::string posix_file_system::join_path(std::string_view dir, std::string_view name) {
  std::string path(dir);
  if (path.empty() || path.back() != '/') path.push_back('/');
  path += name;
  return path;
}

std::size_t posix_file_system::longest_path() const { return longest_walked_path; }

std::unique_ptr<directory_walk> posix_file_system::walk_drive(const std::string& designator) {
  return start_walk(designator);
}

bool posix_file_system::file_exists(const std::string& name) {
  struct stat info;
  if (::stat(name.c_str(), &info) == 0) return !S_ISDIR(info.st_mode);
  if (errno == ENOENT || errno == ENOTDIR) return false;
  throw_system_error(errno, steps::file_exists, "cannot look for the list file", name);
}

std::unique_ptr<file_contents> posix_file_system::read_file(const std::string& name) {
  // Without blocking: a named pipe in the list file's place must not hang
  // the run until someone writes to it.
  const descriptor fd(::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (fd.get() < 0 && errno == ENOENT) {
    // The usual cause: this drive was never walked.
    throw_system_error(errno, steps::load_directory_list, "cannot open the list file",
                       name + " (run leap alone or leap /rr to make it)");
  }
  if (fd.get() < 0)
    throw_system_error(errno, steps::load_directory_list, "cannot open the list file", name);
  struct stat info;
  if (::fstat(fd.get(), &info) != 0) {
    throw_system_error(errno, steps::load_directory_list, "cannot read the list file", name);
  }
  if (S_ISDIR(info.st_mode)) {
    throw_system_error(EISDIR, steps::load_directory_list, "cannot read the list file", name);
  }
  // A device (a link to /dev/zero) or a pipe could give bytes without end.
  if (!S_ISREG(info.st_mode)) {
    throw run_error(error_number::access_denied,
                    "cannot read the list file " + name + ": it is " + kind_of(info.st_mode) +
                        ", not a regular file",
                    steps::load_directory_list);
  }
  const auto file_size = static_cast<std::uint64_t>(info.st_size);
  if (file_size > static_cast<std::uint64_t>(PTRDIFF_MAX)) throw_too_large(name, file_size);
  const auto size = static_cast<std::size_t>(file_size);
  if (size == 0) return std::make_unique<mapped_file>(nullptr, 0);
  void* data = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd.get(), 0);
  if (data == MAP_FAILED && errno == ENOMEM) throw_too_large(name, file_size);
  if (data == MAP_FAILED) return read_whole(fd.get(), name, size);
  ::madvise(data, size, MADV_SEQUENTIAL);
  return std::make_unique<mapped_file>(data, size);
}

std::unique_ptr<file_contents> posix_file_system::read_own_file(const std::string& name) {
  // Ownership is checked on the file opened, so that it cannot be swapped
  // for another between the check and the read.
  const descriptor fd(::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  struct stat info;
  if (fd.get() < 0 || ::fstat(fd.get(), &info) != 0) return nullptr;
  if (!S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) return nullptr;
  const auto file_size = static_cast<std::uint64_t>(info.st_size);
  if (file_size == 0) return std::make_unique<mapped_file>(nullptr, 0);
  if (file_size > static_cast<std::uint64_t>(PTRDIFF_MAX)) return nullptr;
  const auto size = static_cast<std::size_t>(file_size);
  void* data = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd.get(), 0);
  if (data == MAP_FAILED) return nullptr;
  ::madvise(data, size, MADV_SEQUENTIAL);
  return std::make_unique<mapped_file>(data, size);
}

std::unique_ptr<file_writer> posix_file_system::replace_file(const std::string& name) {
  return replace_file_atomically(name);
}

void posix_file_system::check_replaceable(const std::string& name) {
  // The writer, destroyed unfinished, removes its temporary file; the list
  // file itself is not touched.
  replace_file_atomically(name);
}

std::optional<std::chrono::seconds> posix_file_system::file_age(const std::string& name) {
  struct stat info;
  if (::stat(name.c_str(), &info) != 0) return std::nullopt;
  const auto written = std::chrono::system_clock::from_time_t(info.st_mtime);
  const auto age = std::chrono::system_clock::now() - written;
  return std::max(std::chrono::seconds{0}, std::chrono::duration_cast<std::chrono::seconds>(age));
}

void posix_file_system::change_directory(const std::string& path) { posix::change_directory(path); }

}  // namespace leap::posix
