#include "posix/entry/shell_init.h"

#include <cstdio>
#include <string>

#include "posix/entry/shell_functions.h"

namespace leap::posix {

namespace {

struct shell_setup {
  std::string_view name;
  std::string_view line;
  std::string_view config_file;
};

// Each line defines a function that loads the real one at the first leap
// and hands it the arguments: the startup file runs nothing, so a line read
// before leap is on PATH (Debian's ~/.profile reads ~/.bashrc before it
// adds ~/.local/bin) neither fails nor prints an error, and the first leap
// of the shell finds the program on the PATH it has by then.
constexpr shell_setup kSetups[] = {
    {"bash", "leap() { unset -f leap; eval \"$(leap --init bash)\" && leap \"$@\"; }", "~/.bashrc"},
    {"zsh", "leap() { unset -f leap; eval \"$(leap --init zsh)\" && leap \"$@\"; }", "~/.zshrc"},
    {"fish", "function leap; functions -e leap; leap --init fish | source; leap $argv; end",
     "~/.config/fish/config.fish"},
};

}  // namespace

std::string shell_to_advise(std::string_view parent_name, const char* shell_variable) {
  if (parent_name.starts_with('-')) parent_name.remove_prefix(1);
  for (const auto& setup : kSetups) {
    if (setup.name == parent_name) return std::string(parent_name);
  }
  // Passed on without a look at the table: install_hint takes a path such as /usr/bin/fish, and
  // answers an unlisted shell, or the empty string for null, with its general line.
  return shell_variable != nullptr ? shell_variable : "";
}

std::string startup_lines() {
  std::string lines;
  for (const auto& setup : kSetups) {
    lines.append("  ").append(setup.config_file).append("\n    ").append(setup.line).append("\n");
  }
  return lines;
}

std::string install_hint(std::string_view shell_path) {
  const auto slash = shell_path.rfind('/');
  const auto shell = slash == std::string_view::npos ? shell_path : shell_path.substr(slash + 1);
  std::string file = "your shell's startup file";
  for (const auto& setup : kSetups) {
    if (setup.name == shell) file = setup.config_file;
  }
  // The line may well be there: then this shell did not read the file, or
  // the function was removed since.
  return "leap: your shell stays put: the leap shell function is not loaded in this shell\n"
         "leap: check that " +
         file + " has the line leap --help gives, read by this shell\n";
}

}  // namespace leap::posix
