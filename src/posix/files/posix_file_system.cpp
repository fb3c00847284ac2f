#include "posix/files/posix_file_system.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <limits>
#include <new>
#include <set>

#include "error/run_error.h"
#include "posix/errors/system_error.h"
#include "posix/files/atomic_file.h"
#include "posix/files/change_directory.h"
#include "posix/files/current_directory.h"
#include "posix/files/descriptor.h"
#include "posix/files/huge_pages.h"
#include "posix/files/trusted_folder.h"
#include "posix/mounts/mount_point.h"
#include "posix/mounts/mount_table.h"
#include "posix/walk/start_walk.h"

namespace leap::posix {

namespace {

constexpr std::size_t huge_page = std::size_t{2} << 20;

// `to` less `from`, held at the limits of a 64-bit count where the
// difference does not fit: time_t reaches far enough either way for a
// file's date less the clock to overflow.
std::int64_t seconds_between(std::int64_t from, std::int64_t to) {
  std::int64_t difference = 0;
  if (!__builtin_sub_overflow(to, from, &difference)) return difference;
  return to < from ? std::numeric_limits<std::int64_t>::min()
                   : std::numeric_limits<std::int64_t>::max();
}

// A list file open for reading: read by offset, on any thread, into the
// caller's memory.
class open_list_file : public readable_file {
 public:
  open_list_file(descriptor fd, std::string name, std::size_t size)
      : fd_(std::move(fd)), name_(std::move(name)), size_(size) {}
  std::size_t size() const override { return size_; }

  // Where the system has huge pages, a large list is read into them: a
  // fault of a fresh page, not the copy, is most of the cost of reading a
  // file into memory, and a huge page takes one fault for 512 small ones.
  std::shared_ptr<char[]> make_buffer(std::size_t size) const override {
    if (size < huge_page) return readable_file::make_buffer(size);
    void* memory =
        ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED) throw std::bad_alloc();
    ask_for_huge_pages(memory, size);
    return std::shared_ptr<char[]>(static_cast<char*>(memory),
                                   [size](char* bytes) { ::munmap(bytes, size); });
  }

  std::size_t read_at(std::size_t offset, std::span<char> into) const override {
    std::size_t done = 0;
    while (done < into.size()) {
      const ssize_t n = ::pread(fd_.get(), into.data() + done, into.size() - done,
                                static_cast<off_t>(offset + done));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        throw_system_error(errno, steps::load_directory_list, "cannot read the list file", name_);
      }
      if (n == 0) break;  // cut short since it was opened
      done += static_cast<std::size_t>(n);
    }
    return done;
  }

 private:
  descriptor fd_;
  std::string name_;
  std::size_t size_;
};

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

posix_file_system::posix_file_system(notice_sink notice, mount_table_reader read_table)
    : notice_(std::move(notice)), read_table_(std::move(read_table)) {
  if (!read_table_) read_table_ = mount_points;
}

const std::optional<std::vector<std::string>>& posix_file_system::mount_table() {
  if (!table_) table_ = read_table_();
  return *table_;
}

drive_info posix_file_system::current_drive() {
  const auto& table = mount_table();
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
  const auto& table = mount_table();
  if (!table) return {};
  std::set<std::string> seen{current_drive().root};
  std::vector<drive_info> drives;
  for (const std::string& point : drive_points_among(*table)) {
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
  return start_walk(designator, walk_options{},
                    std::make_unique<posix_directory_reader>(designator, mount_table()));
}

bool posix_file_system::file_exists(const std::string& name) {
  struct stat info;
  if (::stat(name.c_str(), &info) == 0) return !S_ISDIR(info.st_mode);
  if (errno == ENOENT || errno == ENOTDIR) return false;
  throw_system_error(errno, steps::file_exists, "cannot look for the list file", name);
}

std::unique_ptr<readable_file> posix_file_system::open_file(const std::string& name) {
  // The usual cause of a missing list file or folder: this drive was never
  // walked.
  const std::string never_walked = name + " (run leap alone, leap /rr or leap --update to make it)";
  check_list_folder(directory_of(name),
                    {steps::load_directory_list, "cannot open the list file", never_walked});
  // Without blocking: a named pipe in the list file's place must not hang
  // the run until someone writes to it. Not through a symbolic link: the
  // list file is the user's own file in the list folder.
  descriptor fd(::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW));
  if (fd.get() < 0 && errno == ENOENT) {
    throw_system_error(errno, steps::load_directory_list, "cannot open the list file",
                       never_walked);
  }
  if (fd.get() < 0 && errno == ELOOP) {
    throw run_error(
        error_number::access_denied,
        "cannot read the list file " + name + ": it is a symbolic link, not a regular file",
        steps::load_directory_list);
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
  check_list_file(info, name, steps::load_directory_list);
  const auto file_size = static_cast<std::uint64_t>(info.st_size);
  if (file_size > static_cast<std::uint64_t>(PTRDIFF_MAX)) throw_too_large(name, file_size);
  return std::make_unique<open_list_file>(std::move(fd), name, static_cast<std::size_t>(file_size));
}

std::unique_ptr<readable_file> posix_file_system::open_own_file(const std::string& name) {
  // Checked on the file opened, so that it cannot be swapped for another
  // between the check and the read.
  descriptor fd(::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW));
  struct stat info;
  if (fd.get() < 0 || ::fstat(fd.get(), &info) != 0) return nullptr;
  if (!is_own_list_file(info)) return nullptr;
  const auto file_size = static_cast<std::uint64_t>(info.st_size);
  if (file_size > static_cast<std::uint64_t>(PTRDIFF_MAX)) return nullptr;
  return std::make_unique<open_list_file>(std::move(fd), name, static_cast<std::size_t>(file_size));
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
  // In whole seconds throughout: a time_point of the system clock counts
  // nanoseconds, which overflow for a date past 2262 or before 1677.
  const auto now = std::chrono::duration_cast<std::chrono::seconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                       .count();
  return std::chrono::seconds{seconds_between(info.st_mtime, now)};
}

void posix_file_system::change_directory(const std::string& path) { posix::change_directory(path); }

drive_info posix_file_system::enter_named_directory(const std::string& directory) {
  if (!start_directory_opened_) {
    start_directory_opened_ = true;
    start_directory_ = descriptor(::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  }
  // A relative name is read from where the run started, not from the
  // directory named before it.
  if (!directory.starts_with('/') && start_directory_.get() >= 0 &&
      ::fchdir(start_directory_.get()) != 0) {
    throw_system_error(errno, steps::change_directory,
                       "cannot return to the directory the run started in, to find", directory,
                       missing_means::path);
  }
  // chdir follows the links on the way; the drive is then found from the
  // current directory's real path.
  if (::chdir(directory.c_str()) != 0) {
    throw_system_error(errno, steps::change_directory, "cannot change to the directory", directory,
                       missing_means::path);
  }
  return current_drive();
}

}  // namespace leap::posix
