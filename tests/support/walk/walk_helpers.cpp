#include "support/walk/walk_helpers.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <random>
#include <stdexcept>
#include <string_view>

#include "error/run_error.h"
#include "posix/files/posix_file_system.h"
#include "run/scan_tree.h"

namespace leap::test_support {

walk_result walk_tree(const std::string& root, walk_options options,
                      std::unique_ptr<posix::posix_directory_reader> reader) {
  // A run_error ends the walk but not the result: paths stored before it stay in the list beside
  // the error.
  walk_result result;
  posix::posix_file_system fs;
  try {
    // The smaller limit holds, so the options can shorten the longest path but not raise it past
    // the walk's own.
    const walk_summary summary = leap::walk_tree(
        posix::start_walk(root, options, std::move(reader)), root,
        [&](std::string_view dir, std::string_view name) { return fs.join_path(dir, name); },
        std::min(options.longest_path, posix::longest_walked_path),
        [&](const std::string& sub) { result.paths.push_back(sub); });
    result.left_out = summary.left_out;
    result.first_left_out = summary.first_left_out;
  } catch (const run_error& e) {
    result.error = e.number();
    result.message = e.what();
    result.place = e.place();
  }
  return result;
}

std::vector<std::string> reference_walk(const std::string& root) {
  struct stat root_info {};
  if (::lstat(root.c_str(), &root_info) != 0) return {};
  std::vector<std::string> paths;
  // Each entry of the stack is a directory to list; its subdirectories are
  // pushed in reverse so that the first comes out next.
  std::vector<std::pair<std::string, bool>> stack{{root, true}};
  while (!stack.empty()) {
    // The flag says whether to list the directory; one on another device than the root is stored
    // and then left alone.
    auto [dir, walk] = stack.back();
    stack.pop_back();
    if (dir != root) paths.push_back(dir);
    if (!walk) continue;
    DIR* d = ::opendir(dir.c_str());
    // A directory that cannot be opened keeps its own place in the list but adds nothing below it.
    if (d == nullptr) continue;
    std::vector<std::pair<std::string, bool>> subs;
    while (const dirent* e = ::readdir(d)) {
      // This also drops "." and "..", without which the walk would circle.
      if (e->d_name[0] == '.') continue;
      std::string path = dir + (dir.ends_with('/') ? "" : "/") + e->d_name;
      struct stat info {};
      // lstat sees a link as a link, so a link to a directory is skipped here, as is an entry that
      // has vanished since readdir.
      if (::lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) continue;
      subs.emplace_back(path, info.st_dev == root_info.st_dev);
    }
    ::closedir(d);
    // Subdirectories a, b, c go on as c, b, a: a is popped first, and all below it comes out
    // before b.
    stack.insert(stack.end(), subs.rbegin(), subs.rend());
  }
  return paths;
}

// One generator feeds every choice, so adding, dropping or reordering a draw changes the tree that
// a given seed makes.
void make_random_tree(const std::string& root, int directories, std::uint32_t seed) {
  std::mt19937 random(seed);
  const auto pick = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  const auto random_name = [&] {
    // There is no dot here, so a name is hidden only when the dot is put in front below.
    static constexpr std::string_view letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJ0123456789_- ";
    std::string name;
    const int length = pick(1, 20);
    for (int i = 0; i < length; ++i) name += letters[pick(0, static_cast<int>(letters.size()) - 1)];
    return name;
  };
  std::vector<std::string> dirs{root};
  // Only directories advance the count; files, links and the "below" folders come on top. With 100
  // directories so far, three draws in four pick a parent from the newest 30, indexes 70 to 99.
  for (int made = 0; made < directories;) {
    // Mostly the newest directories grow, so the tree gets deep as well as wide.
    const int from = pick(0, 3) == 0 ? pick(0, static_cast<int>(dirs.size()) - 1)
                                     : std::max(0, static_cast<int>(dirs.size()) - pick(1, 30));
    const std::string parent = dirs[from];
    // Out of 100: 0-2 a hidden directory, 3-84 a plain one, 85-94 a file, 95-97 a link into the
    // tree, 98-99 a dangling link.
    const int what = pick(0, 99);
    const std::string path =
        parent + "/" + (what < 3 ? "." : "") + random_name() + std::to_string(made);
    if (what < 85) {
      if (::mkdir(path.c_str(), 0755) == 0) {
        // A hidden directory gets one subdirectory, which the walk must not see.
        if (what < 3) {
          ::mkdir((path + "/below").c_str(), 0755);
        } else {
          // Hidden directories stay out of this list, so they are never picked as a parent or a
          // link target.
          dirs.push_back(path);
        }
        ++made;
      }
    } else if (what < 95) {
      const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
      if (fd >= 0) ::close(fd);
    } else {
      // A link to a directory of the tree, or to nowhere: never followed.
      const std::string& target = dirs[pick(0, static_cast<int>(dirs.size()) - 1)];
      if (::symlink(what < 98 ? target.c_str() : "/nonexistent", path.c_str()) != 0) {
        throw std::runtime_error("symlink failed: " + path);
      }
    }
  }
}

// A path that does not exist is no error, since rm -f accepts it; any other failure of rm throws.
void remove_tree(const std::string& path) {
  const std::string command = "rm -rf '" + path + "'";
  if (std::system(command.c_str()) != 0) throw std::runtime_error("failed: " + command);
}

std::string run_unprivileged(const std::function<void(std::string& out)>& step,
                             std::string& skip_reason) {
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) throw std::runtime_error("pipe failed");
  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    ::close(pipe_fds[0]);
    constexpr uid_t nobody = 65534;
    // The order matters: once setuid has given up root, the groups could no longer be changed.
    // Exit status 77 is kept for a failure here.
    if (::geteuid() == 0 &&
        (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0)) {
      ::_exit(77);
    }
    std::string out;
    // The step works on the child's copy of memory, so nothing but `out` reaches the parent.
    step(out);
    // A write may take fewer bytes than offered, so go on from where it stopped.
    for (std::size_t at = 0; at < out.size();) {
      const ssize_t wrote = ::write(pipe_fds[1], out.data() + at, out.size() - at);
      if (wrote <= 0) ::_exit(1);
      at += static_cast<std::size_t>(wrote);
    }
    ::_exit(0);
  }
  ::close(pipe_fds[1]);
  std::string out;
  char buffer[4096];
  // Read to the end before waiting: a child with more output than the pipe holds would block in
  // write while the parent blocked in waitpid. The end comes only because the parent has closed
  // its own write end.
  for (ssize_t got; (got = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0;) {
    out.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(pipe_fds[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 77) {
    skip_reason = "cannot drop to an unprivileged user in a child process";
  } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    throw std::runtime_error("the unprivileged child failed");
  }
  return out;
}

std::string join_paths(const std::vector<std::string>& paths) {
  std::string joined;
  for (const std::string& p : paths) joined += p + '\0';
  return joined;
}

// Every path must end in a NUL, as join_paths writes it. For "a\0bc\0" the starts are 0 and 2, and
// 5 is the size, which ends the loop; an empty string gives no paths.
std::vector<std::string> split_paths(const std::string& joined) {
  std::vector<std::string> paths;
  for (std::size_t at = 0; at < joined.size();) {
    const std::size_t end = joined.find('\0', at);
    paths.push_back(joined.substr(at, end - at));
    at = end + 1;
  }
  return paths;
}

}  // namespace leap::test_support
