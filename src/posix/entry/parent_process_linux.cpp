/*
 * Reads the parent's name from /proc; when the file cannot be opened, the name stays empty.
 */
#include <unistd.h>

#include <fstream>
#include <string>

#include "posix/entry/parent_process.h"

namespace leap::posix {

std::string parent_process_name() {
  std::ifstream comm("/proc/" + std::to_string(::getppid()) + "/comm");
  std::string name;
  std::getline(comm, name);
  return name;
}

}  // namespace leap::posix
