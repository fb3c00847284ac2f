// Runs a command to its end without a terminal (in a session of its own, so
// it has no controlling terminal either) and keeps what it wrote.
#pragma once

#include <string>
#include <vector>

namespace leap::test_support {

struct command_result {
  int status = -1;  // the exit status, or 128 + the signal that ended it
  std::string out;  // standard output
  std::string err;  // standard error
};

// `environment` entries ("NAME=value", or "NAME" to remove it) change the
// test's own environment for the command.
command_result run_command(const std::vector<std::string>& command_line,
                           const std::vector<std::string>& environment = {},
                           const std::string& working_directory = {});

}  // namespace leap::test_support
