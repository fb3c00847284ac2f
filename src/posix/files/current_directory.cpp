/*
 * Asks getcwd for the current directory. When that fails with ENOENT, the directory's old path is
 * recovered and shortened from the end until realpath resolves what is left. Errors other than
 * ENOENT and ERANGE are thrown.
 */
#include "posix/files/current_directory.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

#include "posix/errors/system_error.h"

namespace leap::posix {

namespace {

// The path the removed current directory had, or empty when not known.
std::string removed_directory_path() {
  // Linux names a removed directory "/old/path (deleted)".
  std::vector<char> link(PATH_MAX + 16);
  const ssize_t n = ::readlink("/proc/self/cwd", link.data(), link.size() - 1);
  if (n > 0) {
    std::string path(link.data(), static_cast<std::size_t>(n));
    constexpr std::string_view kDeleted = " (deleted)";
    if (path.ends_with(kDeleted)) path.resize(path.size() - kDeleted.size());
    if (path.starts_with('/')) return path;
  }
  const char* pwd = std::getenv("PWD");
  // An unset or relative PWD gives "", which nearest_existing_directory turns into "/".
  return pwd != nullptr && pwd[0] == '/' ? pwd : "";
}

}  // namespace

std::string nearest_existing_directory(std::string path) {
  while (path.starts_with('/')) {
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) != nullptr) return resolved;
    const auto slash = path.find_last_of('/');
    // Drops the last component: "/a/b" becomes "/a", and "/a" becomes "/", which ends the loop.
    path.resize(slash == 0 ? 1 : slash);
    if (path == "/") break;
  }
  return "/";
}

std::string current_or_nearest_directory() {
  std::vector<char> buffer(PATH_MAX);
  while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno == ENOENT) return nearest_existing_directory(removed_directory_path());
    if (errno != ERANGE) {
      throw_system_error(errno, steps::dispatch_command, "cannot find", "the current directory",
                         missing_means::path);
    }
    // ERANGE means the path did not fit, so getcwd is tried again with twice the room.
    buffer.resize(buffer.size() * 2);
  }
  return buffer.data();
}

}  // namespace leap::posix
