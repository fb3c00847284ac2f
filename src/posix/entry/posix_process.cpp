#include "posix/entry/posix_process.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <source_location>

#include "posix/entry/escaped_text.h"
#include "posix/entry/parent_process.h"
#include "posix/entry/shell_init.h"
#include "posix/errors/dos_error.h"
#include "posix/signals/interrupt.h"

namespace leap::posix {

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

posix_process::posix_process(std::vector<std::string> words, char list_end)
    : words_(std::move(words)), list_end_(list_end) {}

posix_process::posix_process(int argc, const char* const* argv)
    : posix_process(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc)) {}

std::string posix_process::command_line() { return join_arguments(words_); }

program_location_info posix_process::program_location() {
  return {list_directory_from(std::getenv("XDG_CACHE_HOME"), std::getenv("HOME"))};
}

void posix_process::prepare_home_directory(const std::string& home_directory) {
  // Create each missing component; the list files are the user's own.
  for (std::size_t at = 1; at <= home_directory.size(); ++at) {
    if (at != home_directory.size() && home_directory[at] != '/') continue;
    const std::string prefix = home_directory.substr(0, at);
    if (prefix.empty() || prefix == "/") continue;
    if (::mkdir(prefix.c_str(), 0700) == 0 || errno == EEXIST) continue;
    throw_errno(errno, steps::save_directory_list, "cannot create the list directory", prefix,
                missing_means::path);
  }
}

namespace {

// Flushes standard output and reports a write that failed on the way, in the
// name of the routine it serves.
void flush_standard_output(run_step step) {
  errno = 0;
  if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) return;
  // The reader has gone (SIGPIPE ignored): end quietly, as the signal would.
  if (errno == EPIPE) end_as_interrupted(SIGPIPE);
  throw_write_error(errno != 0 ? errno : EIO, step, "standard output");
}

}  // namespace

void posix_process::hand_over_directory(const std::string& path) {
  std::fwrite(path.data(), 1, path.size(), stdout);
  std::fputc('\n', stdout);
  flush_standard_output(steps::change_directory);
  if (::isatty(STDOUT_FILENO)) {
    const std::string shell = shell_to_advise(parent_process_name(), std::getenv("SHELL"));
    std::fputs(install_hint(shell).c_str(), stderr);
  }
}

void posix_process::print_listed_path(std::string_view path) {
  static const bool terminal = ::isatty(STDOUT_FILENO) != 0;
  const std::string shown = terminal ? escape_control_characters(path) : std::string(path);
  std::fwrite(shown.data(), 1, shown.size(), stdout);
  std::fputc(list_end_, stdout);
}

void posix_process::finish_listing() { flush_standard_output(steps::print_list); }

void posix_process::hint(std::string_view line) {
  // A hint may quote the user's text or a path: on a terminal it must not be
  // able to drive it.
  std::string text = ::isatty(STDERR_FILENO) ? escape_control_characters(line) : std::string(line);
  text.push_back('\n');
  std::fwrite(text.data(), 1, text.size(), stderr);
}

}  // namespace leap::posix
