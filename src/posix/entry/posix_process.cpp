#include "posix/entry/posix_process.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "posix/entry/parent_process.h"
#include "posix/entry/posix_standard_output.h"
#include "posix/entry/shell_init.h"
#include "posix/errors/system_error.h"
#include "posix/files/trusted_folder.h"
#include "posix/signals/interrupt.h"
#include "posix/terminal/locale_charset.h"
#include "run/unwritten_output.h"
#include "text/terminal_safe.h"

namespace leap::posix {

namespace {

// The character set of the names and texts this process writes, for the
// rule of what may reach a terminal.
const charset& chars() { return locale_charset(); }

}  // namespace

std::string join_arguments(const std::vector<std::string>& words) {
  std::string line;
  for (const std::string& word : words) {
    if (&word != &words.front()) line.push_back(' ');
    line += word;
  }
  const auto start = line.find_first_not_of(" \t");
  return start == std::string::npos ? std::string{} : line.substr(start);
}

std::string join_arguments(int argc, const char* const* argv) {
  return join_arguments(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
}

std::string list_directory_from(const char* xdg_cache_home, const char* home) {
  if (xdg_cache_home != nullptr && xdg_cache_home[0] == '/') {
    return std::string(xdg_cache_home) + "/leap/";
  }
  if (home != nullptr && home[0] != '\0') {
    std::string h(home);
    if (h.back() != '/') h.push_back('/');
    return h + ".cache/leap/";
  }
  return {};
}

std::string home_below(const char* xdg_cache_home, const char* home) {
  if (xdg_cache_home != nullptr && xdg_cache_home[0] == '/') return {};
  if (home == nullptr || home[0] == '\0') return {};
  std::string h(home);
  while (h.size() > 1 && h.back() == '/') h.pop_back();
  return h;
}

posix_process::posix_process(std::string command_line, char list_end)
    : command_line_(std::move(command_line)), list_end_(list_end) {}

posix_process::posix_process(int argc, const char* const* argv)
    : posix_process(join_arguments(argc, argv)) {}

std::string posix_process::command_line() { return command_line_; }

program_location_info posix_process::program_location() {
  return {list_directory_from(std::getenv("XDG_CACHE_HOME"), std::getenv("HOME"))};
}

void posix_process::prepare_list_folder(const std::string& list_folder) {
  // Below HOME only what is missing of .cache/leap is made: a HOME that
  // does not exist is a mistake to report, not a tree to create from "/".
  std::string base = home_below(std::getenv("XDG_CACHE_HOME"), std::getenv("HOME"));
  if (!list_folder.starts_with(base == "/" ? base : base + "/")) base.clear();
  if (!base.empty()) {
    check_folder_above_list(
        base, {steps::save_directory_list, "cannot keep the list files under the home directory",
               base + " (HOME)"});
  }
  // Each missing folder is made (mode 0700, whatever the umask) in one
  // already checked; the list files are the user's own.
  check_list_folder(list_folder,
                    {steps::save_directory_list, "cannot create the list folder", list_folder},
                    /*create=*/true);
}

namespace {

// The absolute path of the directory just made current: `path` itself, or,
// for a path of a hand-written list that is not absolute, the current
// directory's, since the shell's cd would take "-", "+1" or a name found
// through CDPATH for somewhere else.
std::string absolute_path_of_current(const std::string& path) {
  if (path.starts_with('/')) return path;
  std::unique_ptr<char, decltype(&std::free)> here(::getcwd(nullptr, 0), &std::free);
  if (here == nullptr) {
    throw_system_error(errno, steps::change_directory, "cannot name the directory", path,
                       missing_means::path);
  }
  return here.get();
}

}  // namespace

void posix_process::hand_over_directory(const std::string& chosen) {
  const std::string path = absolute_path_of_current(chosen);
  // A terminal would act on control characters in the name; a pipe or a
  // file (the shell function, a script) gets the path byte for byte.
  const bool terminal = ::isatty(STDOUT_FILENO) != 0;
  standard_output& out = process_standard_output();
  write_run_output(out, (terminal ? escape_control_characters(path, chars()) : path) + "\n",
                   steps::change_directory);
  flush_run_output(out, steps::change_directory);
  if (terminal) {
    const broken_pipe_reported reported;  // advice lost is no reason to fail
    const std::string shell = shell_to_advise(parent_process_name(), std::getenv("SHELL"));
    std::fputs(install_hint(shell).c_str(), stderr);
  }
}

void posix_process::print_listed_path(std::string_view path) {
  static const bool terminal = ::isatty(STDOUT_FILENO) != 0;
  standard_output& out = process_standard_output();
  if (terminal) {
    write_run_output(out, escape_control_characters(path, chars()), steps::print_list);
  } else {
    write_run_output(out, path, steps::print_list);
  }
  write_run_output(out, std::string_view(&list_end_, 1), steps::print_list);
}

void posix_process::finish_listing() {
  // The reader has gone (`leap --list | head`, SIGPIPE ignored): it has
  // what it wanted; the run ends quietly, as the signal would end it.
  flush_run_output(process_standard_output(), steps::print_list);
}

void posix_process::hint(std::string_view line) {
  // On the row a progress line stood on, its tail would stay beside a
  // shorter hint.
  if (screen_ != nullptr) screen_->end_inline_line();
  // A hint may quote the user's text or a path: it must not be able to
  // drive a terminal, nor break its line in a log.
  std::string text = terminal_safe(line, chars());
  text.push_back('\n');
  // Advice that cannot be delivered is no reason to fail the run.
  const broken_pipe_reported reported;
  std::fwrite(text.data(), 1, text.size(), stderr);
}

void keep_standard_descriptors_taken() {
  for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    // Read-only, so that a write to it fails as one to the closed
    // descriptor would (EBADF) and is reported, not lost.
    const int opened = ::open("/dev/null", O_RDONLY);
    if (opened >= 0 && opened != fd) ::close(opened);
  }
}

}  // namespace leap::posix
