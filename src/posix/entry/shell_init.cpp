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

constexpr shell_setup kSetups[] = {
    {"bash", "eval \"$(leap --init bash)\"", "~/.bashrc"},
    {"zsh", "eval \"$(leap --init zsh)\"", "~/.zshrc"},
    {"fish", "leap --init fish | source", "~/.config/fish/config.fish"},
};

}  // namespace

std::string shell_to_advise(std::string_view parent_name, const char* shell_variable) {
  if (parent_name.starts_with('-')) parent_name.remove_prefix(1);
  for (const auto& setup : kSetups) {
    if (setup.name == parent_name) return std::string(parent_name);
  }
  return shell_variable != nullptr ? shell_variable : "";
}

std::string install_hint(std::string_view shell_path) {
  const auto slash = shell_path.rfind('/');
  const auto shell = slash == std::string_view::npos ? shell_path : shell_path.substr(slash + 1);
  std::string hint = "leap: your shell stays put; add ";
  for (const auto& setup : kSetups) {
    if (setup.name != shell) continue;
    return hint.append("to ")
        .append(setup.config_file)
        .append(": ")
        .append(setup.line)
        .append("\n");
  }
  return hint.append("to your shell's startup file what leap --init bash (zsh, fish) prints\n");
}

}  // namespace leap::posix
