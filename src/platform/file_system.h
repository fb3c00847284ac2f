// What the program needs of a file system: the current drive, the walk of
// its directories, and reading and replacing of list files.
//
// Abstract so that the program's logic runs unchanged on a real POSIX file
// system (posix/) and on the simulated PC of the tests
// (tests/support/pc/). Every failure is thrown as a run_error whose number is
// error_number::dos_error_base plus the MS-DOS error code, with a message that
// names the file or directory.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/path_limit.h"

namespace leap {

// The drive that holds the current directory.
struct drive_info {
  // The drive's part of its list file's name: the letter on the PC ("C");
  // on POSIX the mount point in systemd's path escaping ("-" for "/", "home"
  // for "/home").
  std::string list_name;
  // What scan_tree walks from: the drive designator on the PC ("C:"), the
  // mount point on POSIX.
  std::string designator;
  // The text of the root record: "C:\" on the PC, the mount point on POSIX.
  std::string root;
  // The drive letter, upper case, where drives have letters (the PC:
  // 'A' and 'B' are its floppy drives); 0 on POSIX.
  char letter = 0;
};

// One level of the directory walk: the subdirectories of one directory, in the
// file system's own order, files left out.
class directory_walk {
 public:
  virtual ~directory_walk() = default;

  // Sets `name` to the next subdirectory's name (valid until the next call on
  // this walk) and returns true; false when the directory has no more.
  // Names beginning with "." may be returned; the walk skips them. Throws
  // run_error for a failure that ends the walk.
  virtual bool next(std::string_view& name) = 0;

  // The walk of the subdirectory that next() returned last. Its parent's walk
  // goes on unaffected afterwards.
  virtual std::unique_ptr<directory_walk> descend() = 0;
};

// A file open for reading, read in pieces by offset. The pieces may be read
// on several threads at once; what is read is copied into the caller's
// memory, so that another program changing or cutting the file afterwards
// changes nothing of it.
class readable_file {
 public:
  virtual ~readable_file() = default;
  // The size the file had when it was opened: no more is read.
  virtual std::size_t size() const = 0;
  // Copies the bytes from `offset` on into `into` and returns how many: all
  // of them, or fewer where the file ends (it may have been cut short since
  // it was opened). Throws run_error for a failed read.
  virtual std::size_t read_at(std::size_t offset, std::span<char> into) const = 0;
  // Memory for `size` bytes of the file, left unset, to read it into. A
  // platform may give memory that suits a large file better (POSIX: huge
  // pages, where a fault of the memory is most of the cost of the read).
  // Throws std::bad_alloc when there is not enough.
  virtual std::shared_ptr<char[]> make_buffer(std::size_t size) const {
    return std::shared_ptr<char[]>(new char[size]);
  }
};

// A file whose bytes are already in memory (the simulated PC's files).
class file_in_memory final : public readable_file {
 public:
  explicit file_in_memory(std::string bytes) : bytes_(std::move(bytes)) {}
  std::size_t size() const override { return bytes_.size(); }
  std::size_t read_at(std::size_t offset, std::span<char> into) const override {
    return offset >= bytes_.size() ? 0 : bytes_.copy(into.data(), into.size(), offset);
  }

 private:
  std::string bytes_;
};

// A file being written. Nothing counts until finish() returns: a writer
// destroyed without finish() has failed, and the platform cleans up as its
// rules say (POSIX: the previous file stays whole, the temporary is removed).
class file_writer {
 public:
  virtual ~file_writer() = default;
  // Throws run_error 1112 when fewer bytes could be written (disk full).
  virtual void write(std::string_view bytes) = 0;
  virtual void finish() = 0;
};

class file_system {
 public:
  virtual ~file_system() = default;

  // The drive that holds the current directory.
  virtual drive_info current_drive() = 0;

  // The drives other than the current one whose lists a search that found
  // nothing may look in, for the hint: the file systems mounted now (POSIX,
  // from the mount table; none when it cannot be read), the other drive
  // letters in use (Windows). The PC gives none.
  virtual std::vector<drive_info> other_drives() = 0;

  // What the user calls a drive here, for the messages: "file system" on
  // POSIX, "drive" on the PC and Windows.
  virtual std::string_view drive_word() const = 0;

  // The full path of `name` inside directory `dir` (PC: a backslash between
  // them unless dir ends with one, the whole upper-cased; POSIX: a slash).
  virtual std::string join_path(std::string_view dir, std::string_view name) = 0;

  // The longest stored path, as path_length() counts it, that the system can
  // make current: the walk neither stores nor walks a directory whose path is
  // longer (POSIX: PATH_MAX less its NUL, in bytes). The PC leaves that to its file system
  // and gives std::string::npos.
  virtual std::size_t longest_path() const = 0;
  // How the system counts a path's length against longest_path() (Windows:
  // UTF-16 units); null counts bytes.
  virtual path_length_counter path_length() const { return nullptr; }

  // The subdirectories of the root of the drive named by `designator`
  // (drive_info::designator).
  virtual std::unique_ptr<directory_walk> walk_drive(const std::string& designator) = 0;

  // True when a file (not a directory) of that name exists. A missing file or
  // a missing directory on its path is false; other failures throw.
  virtual bool file_exists(const std::string& name) = 0;

  // Whether a list file writes a carriage return in a path as a backslash
  // and r, and reads that pair back as one. POSIX: yes, since a name may
  // hold a carriage return and the loader drops bare ones. The PC: no, a
  // name never holds one and the pair stands for itself, a backslash and r.
  virtual bool list_file_escapes_carriage_return() const = 0;

  // The file, open for reading. A missing file throws 7002, a missing
  // folder on its path 7003; (POSIX) one within another user's reach
  // (theirs, or one they can write) 7005.
  virtual std::unique_ptr<readable_file> open_file(const std::string& name) = 0;

  // The file, open for one read only to advise the user (another drive's
  // list, for the hint): null, never an error, when it is missing, cannot be
  // opened, is not a regular file or (POSIX) is one that open_file would
  // refuse as within another user's reach (theirs, or one they can write),
  // since nothing another user controls may show in what the run says.
  virtual std::unique_ptr<readable_file> open_own_file(const std::string& name) = 0;

  // A writer that replaces the file's content when finished.
  virtual std::unique_ptr<file_writer> replace_file(const std::string& name) = 0;

  // Called before a walk whose list file will be saved: throws now, changing
  // nothing, the error replace_file(name) would throw for a file that cannot
  // be written, so that a walk of a whole disk is not wasted on a save that
  // must fail. POSIX checks; the PC checks nothing (its save fails after the
  // walk, as a PC program does).
  virtual void check_replaceable(const std::string& name) = 0;

  // How long ago the file was last written, negative when it is dated ahead
  // of the clock (the clock set back, a file from another machine); none
  // when there is no such file or the system cannot tell. Any date the
  // system can hold gives an age, held at the limits of the count of
  // seconds where it would not fit, never overflowing.
  virtual std::optional<std::chrono::seconds> file_age(const std::string& name) = 0;

  // Makes `path` the current drive and directory (it is a stored path).
  // Throws 1108 for a drive beyond the last, 7000 + code when the directory
  // cannot be made current; nothing is changed then.
  virtual void change_directory(const std::string& path) = 0;

  // Makes a directory the user named current (POSIX: an argument of
  // `leap --update DIR`, relative to the directory the run started in, its
  // links followed to its real path) and gives the drive that holds it.
  // Throws 7000 + code when it cannot be made current. By default the
  // change_directory of a stored path: where no option names a directory
  // (the PC, Windows), nothing else calls it.
  virtual drive_info enter_named_directory(const std::string& directory) {
    change_directory(directory);
    return current_drive();
  }
};

}  // namespace leap
