/*
 * Builds a small directory tree and a matching list file, so that a program finds its list ready
 * made. The constructor makes the directories and writes the list; environment() then points the
 * program's cache at it.
 */
#include "support/posix/listed_tree.h"

#include <climits>
#include <cstdlib>

#include "posix/mounts/mount_point.h"

namespace leap::test_support {

namespace {

// Falls back to the path as given when it cannot be resolved.
std::string real_path(const std::string& path) {
  char resolved[PATH_MAX];
  return ::realpath(path.c_str(), resolved) != nullptr ? resolved : path;
}

}  // namespace

listed_tree::listed_tree(const std::vector<std::string>& relative_dirs)
    : top_(real_path(dir_.path())) {
  std::string list = list_file_line(top_);
  for (const auto& relative : relative_dirs) {
    make_directories(top_ + "/" + relative);
    list += list_file_line(top_ + "/" + relative);
  }
  const std::string lists = cache_home() + "/leap";
  make_directories(lists);
  // The file's name comes from the mount point holding the tree, so it differs between machines.
  const std::string drive = posix::escape_mount_point(posix::mount_point_of(top_));
  list_file_ = lists + "/" + drive + "_drive.dat";
  write_file(list_file_, list);
}

std::vector<std::string> listed_tree::environment(const std::string& program) const {
  const std::string bin = program.substr(0, program.rfind('/'));
  const char* path = std::getenv("PATH");
  return {"TERM=xterm-256color",
          "LANG=C.UTF-8",
          "PATH=" + bin + ":" + (path != nullptr ? path : "/usr/bin:/bin"),
          "HOME=" + top_,
          "XDG_CACHE_HOME=" + cache_home(),
          "SHELL=/bin/bash"};
}

}  // namespace leap::test_support
