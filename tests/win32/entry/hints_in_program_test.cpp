// The hint of leap.exe after a search that found nothing, on standard
// error: the text as typed, the drive searched, and another drive letter's
// list that has matches.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "support/lists/list_file_line.h"
#include "support/win32/listed_folder.h"
#include "support/win32/temp_folder.h"
#include "win32/text/wide_text.h"

namespace leap::win32 {
namespace {

// Starts the built leap.exe as a child process with its standard error sent to a file, then looks
// for the hint in that file. The test first writes two list files into a temporary folder, one for
// the current drive without a match and one for another drive with a match. The child finds them
// because its LOCALAPPDATA is pointed at that folder, which leaves the user's own lists out of the
// test.
std::wstring program() { return test_support::program_folder() + L"\\leap.exe"; }

// Runs leap.exe with `tail` in `folder`, its list folder below `lists`, and
// gives what it wrote on standard error.
std::string standard_error_of(const std::string& tail, const std::string& folder,
                              const std::string& lists, const std::string& err_file) {
  // TRUE makes the handles inheritable; without it the child could not use them as its standard
  // handles.
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  const HANDLE err = CreateFileW(to_wide(err_file).c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                 &inherit, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  const HANDLE out = CreateFileW(L"NUL", GENERIC_WRITE, 0, &inherit, OPEN_EXISTING, 0, nullptr);
  std::wstring environment;
  wchar_t* const own = GetEnvironmentStringsW();
  // The block is a run of zero-terminated strings ended by an empty one, so each step skips a
  // string and its zero.
  for (const wchar_t* entry = own; *entry != 0; entry += wcslen(entry) + 1) {
    // Names of variables ignore case on Windows. The 13 characters include the "=", so a longer
    // name with the same beginning is kept.
    if (_wcsnicmp(entry, L"LOCALAPPDATA=", 13) != 0) environment += std::wstring(entry) + L'\0';
  }
  FreeEnvironmentStringsW(own);
  // This zero ends the entry; the wstring's own terminator after it ends the block.
  environment += L"LOCALAPPDATA=" + to_wide(lists) + L'\0';
  // CreateProcessW may write into the command line, so it needs a buffer of its own and not a
  // constant.
  std::wstring command = L"\"" + program() + L"\" " + to_wide(tail);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = out;
  startup.hStdError = err;
  PROCESS_INFORMATION child{};
  const bool started =
      CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT,
                     environment.data(), to_wide(folder).c_str(), &startup, &child);
  // The child holds its own copies, so these are closed whether or not it started.
  CloseHandle(err);
  CloseHandle(out);
  if (!started) {
    ADD_FAILURE() << "leap.exe did not start: " << GetLastError();
    return {};
  }
  WaitForSingleObject(child.hProcess, 60000);
  CloseHandle(child.hThread);
  CloseHandle(child.hProcess);
  return test_support::read_file(err_file);
}

TEST(HintsInProgram, NoMatchQuotesTheTextAsTypedAndNamesAnotherDrivesListWithMatches) {
  test_support::temp_folder top;
  const char current = top.path()[0];
  char other = 0;
  const DWORD in_use = GetLogicalDrives();
  // Bit 0 stands for A, bit 1 for B and so on. The loop stops at the first letter in use that is
  // not the current drive's.
  for (int i = 0; i < 26 && other == 0; ++i) {
    if ((in_use >> i & 1) != 0 && 'A' + i != current) other = static_cast<char>('A' + i);
  }
  if (other == 0) GTEST_SKIP() << "no drive letter in use but " << current;
  // The program adds "leap" to LOCALAPPDATA itself, so the files go one level below the folder
  // passed to it.
  const std::string lists = top / "lists\\leap";
  test_support::make_folders(lists);
  test_support::write_file(lists + "\\" + std::string(1, current) + "_drive.dat",
                           test_support::list_file_line(top.path()));
  const std::string other_root = std::string(1, other) + ":\\";
  // Two directories are listed but only one contains the text, hence "but 1 in the list" below.
  // The listed directory need not exist on that drive.
  test_support::write_file(lists + "\\" + std::string(1, other) + "_drive.dat",
                           test_support::list_file_line(other_root) +
                               test_support::list_file_line(other_root + "Work\\WantedOne"));
  const std::string err =
      standard_error_of("WantedOne", top.path(), top / "lists", top / "err.txt");
  EXPECT_NE(
      err.find("leap: no directory in the list of the drive " + std::string(1, current) +
               ":\\ contains \"WantedOne\" (list made just now), but 1 in the list of " +
               other_root + " does (leap searches the current directory's drive: cd there first)"),
      std::string::npos)
      << err;
}

}  // namespace
}  // namespace leap::win32
