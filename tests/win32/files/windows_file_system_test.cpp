// The Windows file system's services on real folders: the current drive,
// the change of directory and its errors, and a save that replaces a file
// whole and leaves nothing behind.
#include "win32/files/windows_file_system.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <cstdlib>
#include <optional>

#include "error/run_error.h"
#include "support/errors/expect_run_error.h"
#include "support/win32/temp_folder.h"
#include "win32/text/system_path.h"

namespace leap::win32 {
namespace {

// Puts the current directory back after a test that changes it.
class current_directory_kept {
 public:
  current_directory_kept() { GetCurrentDirectoryW(MAX_PATH, saved_); }
  ~current_directory_kept() { SetCurrentDirectoryW(saved_); }

 private:
  wchar_t saved_[MAX_PATH];
};

TEST(WindowsFileSystem, ChangesToTheDirectoryAndItsDriveBecomesCurrent) {
  const current_directory_kept kept;
  test_support::temp_folder dir;
  test_support::make_folders(dir / "Src\\Old");
  windows_file_system fs;
  fs.change_directory(dir / "Src\\Old");
  EXPECT_EQ(fs.current_directory(), dir / "Src\\Old");
  const drive_info d = fs.current_drive();
  EXPECT_EQ(d.letter, dir.path()[0]);
  EXPECT_EQ(d.root, std::string(1, dir.path()[0]) + ":\\");
}

TEST(WindowsFileSystem, AMissingDirectoryIs7003WithNothingChanged) {
  const current_directory_kept kept;
  test_support::temp_folder dir;
  windows_file_system fs;
  fs.change_directory(dir.path());
  test_support::expect_run_error(error_number::path_not_found,
                                 [&] { fs.change_directory(dir / "gone"); }, {dir / "gone"});
  EXPECT_EQ(fs.current_directory(), dir.path());
}

TEST(WindowsFileSystem, ASaveReplacesTheFileWholeAndLeavesNoTemporaryFile) {
  test_support::temp_folder dir;
  windows_file_system fs;
  const std::string name = dir / "C_drive.dat";
  test_support::write_file(name, "old and longer");
  {
    auto writer = fs.replace_file(name);
    writer->write("new");
    EXPECT_EQ(test_support::read_file(name), "old and longer");  // nothing counts before finish
    writer->finish();
  }
  EXPECT_EQ(test_support::read_file(name), "new");
  {
    auto abandoned = fs.replace_file(name);
    abandoned->write("half");
  }
  EXPECT_EQ(test_support::read_file(name), "new");
  WIN32_FIND_DATAW entry;
  const HANDLE find = FindFirstFileW((long_form(dir.path()) + L"\\*").c_str(), &entry);
  int files = 0;
  do {
    if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) ++files;
  } while (FindNextFileW(find, &entry));
  FindClose(find);
  EXPECT_EQ(files, 1);
}

// The age of a file whatever its date: negative ahead of the clock, and no
// date a FILETIME can hold (1601 to 30828) makes the count overflow.
TEST(WindowsFileSystem, AnyDateGivesTheAgeFromTheClockNegativeAheadOfIt) {
  test_support::temp_folder dir;
  windows_file_system fs;
  const std::string name = dir / "C_drive.dat";
  test_support::write_file(name, "x");
  const auto seconds_of = [](const FILETIME& t) {
    return static_cast<long long>(
        ((static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime) / 10'000'000);
  };
  const auto filetime_of = [](unsigned long long ticks) {
    return FILETIME{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
  };
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  const unsigned long long now_ticks =
      (static_cast<unsigned long long>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
  const unsigned long long dates[] = {now_ticks + 86400ULL * 10'000'000, 0x7fff'ffff'ffff'ffffULL,
                                      0};
  for (const unsigned long long ticks : dates) {
    SCOPED_TRACE(ticks);
    const HANDLE file = CreateFileW(long_form(name).c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    const FILETIME date = filetime_of(ticks);
    SetFileTime(file, nullptr, nullptr, &date);
    CloseHandle(file);
    // The file system may hold the date only within its own range.
    WIN32_FILE_ATTRIBUTE_DATA data{};
    ASSERT_TRUE(GetFileAttributesExW(long_form(name).c_str(), GetFileExInfoStandard, &data));
    const std::optional<std::chrono::seconds> age = fs.file_age(name);
    ASSERT_TRUE(age.has_value());
    EXPECT_LE(std::llabs(age->count() - (seconds_of(now) - seconds_of(data.ftLastWriteTime))), 5)
        << age->count();
    if (ticks > now_ticks && seconds_of(data.ftLastWriteTime) > seconds_of(now)) {
      EXPECT_LT(age->count(), 0);
    }
  }
}

TEST(WindowsFileSystem, ADirectoryIsNoListFileAMissingOneIs7002AndAMissingFolder7003) {
  test_support::temp_folder dir;
  windows_file_system fs;
  EXPECT_FALSE(fs.file_exists(dir.path()));
  EXPECT_FALSE(fs.file_exists(dir / "missing\\C_drive.dat"));
  test_support::expect_run_error(error_number::file_not_found,
                                 [&] { fs.open_file(dir / "C_drive.dat"); }, {dir / "C_drive.dat"});
  // Before the first save the list folder itself is missing.
  test_support::expect_run_error(error_number::path_not_found,
                                 [&] { fs.open_file(dir / "missing\\C_drive.dat"); },
                                 {dir / "missing\\C_drive.dat", "leap /rr"});
  test_support::expect_run_error(error_number::access_denied, [&] { fs.open_file(dir.path()); },
                                 {dir.path()});
}

// For the hint of a search that found nothing: the other letters in use,
// and their lists read where they can be, null where not, never an error.
TEST(WindowsFileSystem, OtherDrivesAreTheOtherLettersAndTheirListsAreReadQuietly) {
  const current_directory_kept kept;
  test_support::temp_folder dir;
  windows_file_system fs;
  fs.change_directory(dir.path());
  const char current = fs.current_drive().letter;
  const DWORD in_use = GetLogicalDrives();
  std::size_t others = 0;
  for (int i = 0; i < 26; ++i) {
    if ((in_use >> i & 1) != 0 && 'A' + i != current) ++others;
  }
  const std::vector<drive_info> drives = fs.other_drives();
  EXPECT_EQ(drives.size(), others);
  for (const drive_info& d : drives) {
    SCOPED_TRACE(d.root);
    EXPECT_NE(d.letter, current);
    EXPECT_EQ(d.list_name, std::string(1, d.letter));
    EXPECT_EQ(d.root, d.list_name + ":\\");
  }
  EXPECT_EQ(fs.drive_word(), "drive");
  test_support::write_file(dir / "D_drive.dat", "directories(\"D:\\\\\")\r\n");
  const auto read = fs.open_own_file(dir / "D_drive.dat");
  ASSERT_NE(read, nullptr);
  std::string bytes(read->size(), '\0');
  EXPECT_EQ(read->read_at(0, bytes), bytes.size());
  EXPECT_EQ(bytes, "directories(\"D:\\\\\")\r\n");
  EXPECT_EQ(fs.open_own_file(dir / "E_drive.dat"), nullptr);
  EXPECT_EQ(fs.open_own_file(dir / "missing\\E_drive.dat"), nullptr);
  EXPECT_EQ(fs.open_own_file(dir.path()), nullptr);
}

}  // namespace
}  // namespace leap::win32
