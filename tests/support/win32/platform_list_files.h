// The list file as a real file of this platform, for the list-file suite
// that runs on real files and on the simulated PC (tests/leap/list_file_test.cpp).
// Chosen by the build: tests/support/posix/ has the POSIX one.
#pragma once

#include <string>

#include "support/win32/temp_folder.h"
#include "win32/entry/windows_process.h"
#include "win32/files/windows_file_system.h"

namespace leap::test_support {

// The list file is a real file in a temporary folder.
struct platform_list_files {
  static constexpr const char* kName = "Windows";
  // No Windows name holds a carriage return, so the file keeps the PC's form.
  static constexpr bool escapes_carriage_return = false;
  temp_folder dir;
  win32::windows_file_system windows_fs;
  win32::windows_process windows_proc;
  file_system& fs() { return windows_fs; }
  process& proc() { return windows_proc; }
  std::string name() const { return dir / "C_drive.dat"; }
  void put(const std::string& bytes) { write_file(name(), bytes); }
  std::string get() const { return read_file(name()); }
};

}  // namespace leap::test_support
