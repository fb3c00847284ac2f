#include "posix/entry/posix_process.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "posix/entry/shell_init.h"
#include "posix/errors/dos_error.h"
#include "posix/signals/interrupt.h"
#include "text/escape_controls.h"

namespace leap::posix {

std::string join_arguments(int argc, const char* const* argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line.push_back(' ');
    line += argv[i];
  }
  const auto start = line.find_first_not_of(" \t");
  return start == std::string::npos ? std::string{} : line.substr(start);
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

posix_process::posix_process(int argc, const char* const* argv) : argc_(argc), argv_(argv) {}

std::string posix_process::command_line() { return join_arguments(argc_, argv_); }

program_location_info posix_process::program_location() {
  return {list_directory_from(std::getenv("XDG_CACHE_HOME"), std::getenv("HOME"))};
}

void posix_process::prepare_home_directory(const std::string& home_directory) {
  // Below HOME only what is missing of .cache/leap is made: a HOME that
  // does not exist is a mistake to report, not a tree to create from "/".
  std::string base = home_below(std::getenv("XDG_CACHE_HOME"), std::getenv("HOME"));
  if (!home_directory.starts_with(base == "/" ? base : base + "/")) base.clear();
  if (!base.empty()) {
    struct stat info;
    if (::stat(base.c_str(), &info) != 0) {
      throw_errno(errno, "cannot keep the list files under the home directory", base + " (HOME)",
                  missing_means::path);
    }
    if (!S_ISDIR(info.st_mode)) {
      throw_errno(ENOTDIR, "cannot keep the list files under the home directory", base + " (HOME)");
    }
  }
  // Create each missing component; the list files are the user's own.
  for (std::size_t at = base.size() + 1; at <= home_directory.size(); ++at) {
    if (at != home_directory.size() && home_directory[at] != '/') continue;
    const std::string prefix = home_directory.substr(0, at);
    if (prefix.empty() || prefix == "/") continue;
    if (::mkdir(prefix.c_str(), 0700) == 0 || errno == EEXIST) continue;
    throw_errno(errno, "cannot create the list directory", prefix, missing_means::path);
  }
}

namespace {

// Writes all of `bytes` to standard output. A failed or short write (a full
// disk, a closed descriptor, a pipe nobody reads) ends the run with its
// error: the caller must not believe the directory was handed over.
void write_standard_output(std::string_view bytes) {
  const broken_pipe_reported reported;
  while (!bytes.empty()) {
    const ssize_t n = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw_errno(errno, "cannot write the chosen directory to", "standard output");
    if (n == 0) throw_errno(EIO, "cannot write the chosen directory to", "standard output");
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace

void posix_process::hand_over_directory(const std::string& path) {
  // A terminal would act on control characters in the name; a pipe or a
  // file (the shell function, a script) gets the path byte for byte.
  const bool to_terminal = ::isatty(STDOUT_FILENO) != 0;
  write_standard_output((to_terminal ? escape_controls(path) : path) + "\n");
  if (to_terminal) {
    const char* shell = std::getenv("SHELL");
    hint_line(install_hint(shell ? shell : ""));
  }
}

void posix_process::hint(std::string_view line) {
  std::string text(line);
  text.push_back('\n');
  hint_line(text);
}

void posix_process::hint_line(std::string_view text) {
  // Advice that cannot be delivered is no reason to fail the run.
  const broken_pipe_reported reported;
  while (!text.empty()) {
    const ssize_t n = ::write(STDERR_FILENO, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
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
