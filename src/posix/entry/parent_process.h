// The name of the process that started this one: the shell, when a user
// typed the command, whatever $SHELL says (a user of zsh may well have
// SHELL=/bin/bash, or the other way round).
#pragma once

#include <string>

namespace leap::posix {

// The parent's command name ("zsh"), or empty when the system does not tell.
std::string parent_process_name();

}  // namespace leap::posix
