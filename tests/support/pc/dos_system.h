// The simulated PC's MS-DOS: drives A: to Z: with trees of entries in a
// scripted order, attributes, a current directory per drive, the program's
// command tail and file name, and failures a test scripts (a file that cannot
// be opened or created, a directory search that fails, a disk that fills up).
//
// Names are kept as given and compared as MS-DOS does, without regard to
// case. Every file-system call is logged, so a test can say "this run read
// the list file and searched no directory".
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "error/run_error.h"
#include "platform/file_system.h"
#include "platform/process.h"
#include "support/pc/cp437_charset.h"

namespace leap::pc {

namespace attr {
inline constexpr std::uint8_t read_only = 0x01;
inline constexpr std::uint8_t hidden = 0x02;
inline constexpr std::uint8_t system = 0x04;
inline constexpr std::uint8_t volume_label = 0x08;
inline constexpr std::uint8_t directory = 0x10;
inline constexpr std::uint8_t archive = 0x20;
}  // namespace attr

// MS-DOS error codes the simulation gives.
namespace dos {
inline constexpr int file_not_found = 2;
inline constexpr int path_not_found = 3;
inline constexpr int access_denied = 5;
inline constexpr int invalid_drive = 15;
inline constexpr int no_more_files = 18;
}  // namespace dos

struct dos_entry {
  std::string name;
  std::uint8_t attributes = 0;
  std::string content;              // a file's bytes
  std::vector<dos_entry> children;  // a directory's entries, in directory order
  bool is_directory() const { return (attributes & attr::directory) != 0; }
};

class dos_system : public file_system, public process {
 public:
  // Drives A: to E: exist (LASTDRIVE=E), C: current, each with an empty root.
  dos_system();

  // --- Setting up ---------------------------------------------------------
  // Adds the entry at a full path ("C:\UTIL\EDIT"); its parent must exist.
  // Entries of a directory keep the order in which they were added.
  void add_directory(const std::string& path, std::uint8_t attributes = attr::directory);
  void add_file(const std::string& path, const std::string& content = {},
                std::uint8_t attributes = attr::archive);
  void add_volume_label(char drive, const std::string& label);
  // The current drive and its current directory: "D:\WORK" or "A:\".
  void set_current_directory(const std::string& path);
  void set_logical_drives(int count);  // drives A: up to the count-th letter
  void set_command_tail(const std::string& raw_tail) { tail_ = raw_tail; }
  void set_program_file(const std::string& full_name) { program_file_ = full_name; }
  void set_dos_version(int major) { dos_major_ = major; }
  // The clock that dates the files written: moves it on by `time`.
  void advance_clock(std::chrono::seconds time) { clock_ += time; }

  enum class call { open, create, search, read };
  // The call on that path fails with the MS-DOS code (a search failure names
  // the directory whose find-first fails, "C:\UTIL"; a read failure lets
  // the file open and fails every read of it).
  void fail(call which, const std::string& path, int dos_code);
  // Writes to the drive fail as a full disk once `bytes` more were written.
  void fill_disk_after(char drive, std::size_t bytes);

  // --- Looking at the result ------------------------------------------------
  std::optional<std::string> file(const std::string& path) const;  // a file's bytes
  const std::vector<std::string>& log() const { return log_; }
  void clear_log() { log_.clear(); }
  std::string current_directory_of(char drive) const;
  // The current drive and directory as a stored path ("C:\WORK\SRC", "C:\").
  std::string current_directory() const;

  // --- MS-DOS services ------------------------------------------------------
  int current_default_drive() const { return current_drive_; }  // 0 = A
  // Select Disk: makes the drive current when it exists; returns the number of
  // logical drives either way.
  int select_disk(int drive);
  // Change Current Directory of the current drive ("\UTIL", "\"): 0, or the
  // MS-DOS error code.
  int change_current_directory(const std::string& path);

  // --- file_system ------------------------------------------------------------
  drive_info current_drive() override;
  // The PC looks at no other drive's list.
  std::vector<drive_info> other_drives() override { return {}; }
  std::string_view drive_word() const override { return "drive"; }
  std::string join_path(std::string_view dir, std::string_view name) override;
  // No limit of the program's own: the PC's file system has its own.
  std::size_t longest_path() const override { return longest_path_for_tests; }
  std::size_t longest_path_for_tests = std::string::npos;
  std::unique_ptr<directory_walk> walk_drive(const std::string& designator) override;
  bool file_exists(const std::string& name) override;
  bool list_file_escapes_carriage_return() const override { return false; }
  std::unique_ptr<readable_file> open_file(const std::string& name) override;
  // Null for a missing file, a directory, or a scripted failure to open.
  std::unique_ptr<readable_file> open_own_file(const std::string& name) override;
  std::unique_ptr<file_writer> replace_file(const std::string& name) override;
  void check_replaceable(const std::string&) override {}
  std::optional<std::chrono::seconds> file_age(const std::string& name) override;
  void change_directory(const std::string& path) override;

  // --- process ----------------------------------------------------------------
  std::string command_line() override;
  program_location_info program_location() override;
  void prepare_list_folder(const std::string&) override {}
  void hand_over_directory(const std::string& path) override;
  void print_listed_path(std::string_view path) override { listed.emplace_back(path); }
  void finish_listing() override {}
  void hint(std::string_view line) override { hints.emplace_back(line); }

  // Every hint given, in order (the PC program gives none).
  std::vector<std::string> hints;
  // Every path of a listing, in order.
  std::vector<std::string> listed;

 private:
  friend class dos_directory_walk;
  friend class dos_writer;

  struct drive_state {
    dos_entry root{"", attr::directory, {}, {}};
    std::vector<std::string> current;  // names from the root
    std::optional<std::size_t> space_left;
  };

  struct resolved {
    int drive = 0;
    std::vector<std::string> names;  // from the root
  };
  resolved resolve(const std::string& path) const;
  dos_entry* find(int drive, const std::vector<std::string>& names);
  const dos_entry* find(int drive, const std::vector<std::string>& names) const;
  std::optional<int> scripted_failure(call which, const resolved& r) const;
  std::string full_name(const resolved& r) const;
  // Raises 7000 + the code in the name of `step`, the routine the call served.
  [[noreturn]] void fail_with(int dos_code, run_step step, const std::string& doing,
                              const std::string& what) const;

  cp437_charset chars_;
  std::map<int, drive_state> drives_;
  int logical_drives_ = 5;
  int current_drive_ = 2;
  std::string tail_;
  std::string program_file_ = "C:\\LEAP\\LEAP.EXE";
  int dos_major_ = 6;
  std::chrono::seconds clock_{0};
  std::map<std::string, std::chrono::seconds> written_;  // by full name
  std::map<std::pair<call, std::string>, int> failures_;
  std::vector<std::string> log_;
};

}  // namespace leap::pc
