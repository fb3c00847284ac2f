// The list file as a real file of this platform, for the list-file suite
// that runs on real files and on the simulated PC (tests/leap/list_file_test.cpp).
// Chosen by the build: tests/support/win32/ has the Windows one.
#pragma once

#include <string>

#include "posix/entry/posix_process.h"
#include "posix/files/posix_file_system.h"
#include "support/posix/temp_dir.h"

namespace leap::test_support {

// The list file is a real file in a temporary directory.
struct platform_list_files {
  static constexpr const char* kName = "Posix";
  static constexpr bool escapes_carriage_return = true;
  temp_dir dir;
  posix::posix_file_system posix_fs;
  posix::posix_process posix_proc{0, nullptr};
  file_system& fs() { return posix_fs; }
  process& proc() { return posix_proc; }
  std::string name() const { return dir / "-_drive.dat"; }
  void put(const std::string& bytes) { write_file(name(), bytes); }
  std::string get() const { return read_file(name()); }
};

}  // namespace leap::test_support
