// The cmd glue of `leap --init cmd` in the real cmd.exe: saved as leap.cmd on
// the PATH before leap.exe, called from a batch file, it runs the program on
// a drive with a list file and changes cmd's directory to the one chosen; the batch file then
// writes where cmd is. Names with the characters cmd treats specially must come through unchanged.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "support/lists/list_file_line.h"
#include "support/win32/temp_folder.h"
#include "win32/entry/shell_init.h"
#include "win32/text/wide_text.h"

namespace leap::win32 {
namespace {

// The folder of leap.exe: the build's top folder, above the tests' own.
std::wstring program_folder() {
  std::vector<wchar_t> name(32768);
  const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
  std::wstring path(name.data(), length);
  path.erase(path.rfind(L'\\'));
  path.erase(path.rfind(L'\\'));
  return path;
}

class CmdGlue : public testing::Test {
 protected:
  // Makes the folders, each below the temporary folder, and the drive's list
  // file naming them, in a list folder of the test's own.
  void make_tree(const std::vector<std::string>& relative_dirs) {
    std::string list;
    for (const std::string& relative : relative_dirs) {
      test_support::make_folders(top_ / relative);
      list += test_support::list_file_line(top_ / relative);
    }
    test_support::make_folders(top_ / "lists\\leap");
    test_support::write_file(top_ / ("lists\\leap\\" + top_.path().substr(0, 1) + "_drive.dat"),
                             list);
    test_support::make_folders(top_ / "bin");
    test_support::write_file(top_ / "bin\\leap.cmd", shell_glue("cmd"));
  }

  // Runs `batch` (cmd lines) in cmd.exe, started in the temporary folder,
  // with leap.cmd and then leap.exe on the PATH; gives its exit status.
  DWORD run_batch(const std::string& batch) {
    test_support::write_file(top_ / "run.cmd", "@echo off\r\n" + batch);
    std::wstring environment;
    wchar_t* const own = GetEnvironmentStringsW();
    for (const wchar_t* entry = own; *entry != 0; entry += wcslen(entry) + 1) {
      const std::wstring e = entry;
      if (_wcsnicmp(e.c_str(), L"PATH=", 5) != 0 &&
          _wcsnicmp(e.c_str(), L"LOCALAPPDATA=", 13) != 0) {
        environment += e + L'\0';
      }
    }
    FreeEnvironmentStringsW(own);
    environment += L"LOCALAPPDATA=" + to_wide(top_ / "lists") + L'\0';
    environment += L"PATH=" + to_wide(top_ / "bin") + L";" + program_folder() +
                   L";C:\\windows\\system32;C:\\windows" + L'\0';
    std::wstring command = L"cmd.exe /d /c \"" + to_wide(top_ / "run.cmd") + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION child{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE,
                        CREATE_UNICODE_ENVIRONMENT, environment.data(),
                        to_wide(top_.path()).c_str(), &startup, &child)) {
      ADD_FAILURE() << "cmd.exe did not start: " << GetLastError();
      return 255;
    }
    WaitForSingleObject(child.hProcess, 60000);
    DWORD status = 255;
    GetExitCodeProcess(child.hProcess, &status);
    CloseHandle(child.hThread);
    CloseHandle(child.hProcess);
    return status;
  }
  // Where cmd was when the batch file wrote the line `cd > where.txt`.
  std::string where() const { return test_support::read_file(top_ / "where.txt"); }

  test_support::temp_folder top_;
};

TEST_F(CmdGlue, OneMatchChangesCmdsDirectoryWhateverTheNameHolds) {
  // The characters cmd gives a meaning to outside quotes or in expansion.
  const std::vector<std::string> names = {"with  blanks",  "a & b",           "a ^ b ^^",
                                          "100% c %PATH%", "bang ! d !PATH!", "(e) ; f, g = h"};
  std::vector<std::string> dirs;
  for (std::size_t k = 0; k < names.size(); ++k) {
    dirs.push_back(names[k]);
    dirs.push_back(names[k] + "\\target-" + std::to_string(k));
  }
  make_tree(dirs);
  for (std::size_t k = 0; k < names.size(); ++k) {
    SCOPED_TRACE(names[k]);
    EXPECT_EQ(
        run_batch("call leap target-" + std::to_string(k) + "\r\ncd > \"%~dp0where.txt\"\r\n"), 0u);
    EXPECT_EQ(where(), top_ / (names[k] + "\\target-" + std::to_string(k)) + "\r\n");
  }
}

TEST_F(CmdGlue, NoMatchLeavesCmdWhereItWasAndFails) {
  make_tree({"alpha"});
  EXPECT_EQ(
      run_batch("call leap nothing-like-it\r\nset s=%errorlevel%\r\ncd > \"%~dp0where.txt\"\r\n"
                "exit /b %s%\r\n"),
      1u);
  EXPECT_EQ(where(), top_.path() + "\r\n");
}

}  // namespace
}  // namespace leap::win32
