#include "support/posix/user_namespace_linux.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "support/posix/temp_dir.h"

namespace leap::test_support {

namespace {

// The error of the step that failed last.
int failure = 0;

std::string failed(const std::string& what) {
  failure = errno;
  return what + ": " + std::strerror(errno);
}

// Where unprivileged user namespaces are off (a sysctl, or an AppArmor
// rule that leaves such a namespace without privilege), some step is
// refused.
std::string cannot_mount(const std::string& why) {
  if (failure == EPERM || failure == EACCES) {
    return "mounting as an ordinary user needs a user namespace, and unprivileged ones are off "
           "here (" +
           why + ")";
  }
  return "mounting as an ordinary user needs a user namespace: " + why;
}

bool write_to(const char* file, const std::string& text) {
  const int fd = ::open(file, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool wrote = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ::close(fd);
  return wrote;
}

// The user as itself inside: setgroups must be refused before an
// unprivileged process may write its group map.
std::string map_the_user_to_itself(uid_t user, gid_t group) {
  if (!write_to("/proc/self/setgroups", "deny")) return failed("setgroups cannot be denied");
  if (!write_to("/proc/self/uid_map", std::to_string(user) + " " + std::to_string(user) + " 1")) {
    return failed("the user cannot be mapped");
  }
  if (!write_to("/proc/self/gid_map", std::to_string(group) + " " + std::to_string(group) + " 1")) {
    return failed("the group cannot be mapped");
  }
  return "";
}

// Whether the system lets the user have a namespace to mount in, tried in
// a child first: refused half-way (a namespace given but no map, as an
// AppArmor rule does), the process would be left where even its own files
// are nobody's and it can make none.
std::string try_in_a_child(uid_t user, gid_t group) {
  int pipe_fds[2];
  if (::pipe2(pipe_fds, O_CLOEXEC) != 0) return failed("no pipe to a child");
  const pid_t child = ::fork();
  if (child < 0) return failed("no child to try in");
  if (child == 0) {
    ::close(pipe_fds[0]);
    std::string why_not = ::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0
                              ? failed("no user namespace of its own")
                              : map_the_user_to_itself(user, group);
    if (why_not.empty() && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
      why_not = failed("no mounts of its own");
    }
    if (!why_not.empty()) {
      [[maybe_unused]] const ssize_t wrote = ::write(pipe_fds[1], why_not.data(), why_not.size());
    }
    ::_exit(why_not.empty() ? 0 : (failure & 0x7f) | 0x80);
  }
  ::close(pipe_fds[1]);
  std::string why_not;
  char buffer[512];
  for (ssize_t got; (got = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0;) {
    why_not.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(pipe_fds[0]);
  int status = 0;
  if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
    return "the child that tried a user namespace did not end";
  }
  failure = WEXITSTATUS(status) & 0x7f;
  return why_not;
}

// `real`, an entry of a folder on the way, at the same place `copy` below
// the new root: a link copied, anything else bound there.
std::string bind_entry(const std::string& real, const std::string& copy) {
  struct stat info {};
  if (::lstat(real.c_str(), &info) != 0) return "";  // gone meanwhile
  if (S_ISLNK(info.st_mode)) {
    std::string target(PATH_MAX, '\0');
    const ssize_t length = ::readlink(real.c_str(), target.data(), target.size());
    if (length < 0) return failed("cannot read the link " + real);
    target.resize(static_cast<std::size_t>(length));
    if (::symlink(target.c_str(), copy.c_str()) != 0) return failed("cannot copy the link " + real);
    return "";
  }
  if (S_ISDIR(info.st_mode)) {
    if (::mkdir(copy.c_str(), 0755) != 0) return failed("cannot make " + copy);
  } else {
    const int fd = ::open(copy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return failed("cannot make " + copy);
    ::close(fd);
  }
  if (::mount(real.c_str(), copy.c_str(), nullptr, MS_BIND | MS_REC, nullptr) != 0) {
    return failed("cannot bind " + real);
  }
  return "";
}

// The folder `folder` made again below `root` by the user, with its mode
// but no other user's write (the sticky bit kept), and every entry of the
// real one but `except` bound in.
std::string copy_folder(const std::string& root, const std::string& folder,
                        const std::string& except) {
  const std::string copy = root + (folder == "/" ? "" : folder);
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0) return failed("cannot look at " + folder);
  if (folder != "/" && ::mkdir(copy.c_str(), 0700) != 0) return failed("cannot make " + copy);
  const mode_t mode =
      (info.st_mode & S_ISVTX) != 0 ? (info.st_mode & 07777) : (info.st_mode & 0755);
  if (::chmod(copy.c_str(), mode) != 0) return failed("cannot give " + copy + " its mode");
  const std::unique_ptr<DIR, int (*)(DIR*)> entries(::opendir(folder.c_str()), ::closedir);
  if (!entries) return failed("cannot list " + folder);
  const std::string prefix = folder == "/" ? "/" : folder + "/";
  while (const dirent* entry = ::readdir(entries.get())) {
    const std::string name = entry->d_name;
    if (name == "." || name == ".." || name == except) continue;
    const std::string why_not = bind_entry(prefix + name, root + prefix + name);
    if (!why_not.empty()) return why_not;
  }
  return "";
}

// The names of the folders from "/" down to `path`.
std::vector<std::string> names_down_to(const std::string& path) {
  std::vector<std::string> names;
  std::size_t at = 1;
  while (at < path.size()) {
    const std::size_t slash = path.find('/', at);
    const std::size_t end = slash == std::string::npos ? path.size() : slash;
    if (end > at) names.push_back(path.substr(at, end - at));
    at = end + 1;
  }
  return names;
}

// The pseudo-terminal multiplexer finds its terminals in the "pts" beside
// it, which a device bound alone has not: a rebuilt /dev gets an instance
// of the namespace's own, reached through the link a container's has.
std::string own_pseudo_terminals(const std::string& dev) {
  if (::mount("devpts", (dev + "/pts").c_str(), "devpts", 0,
              "newinstance,ptmxmode=0666,mode=0620") != 0) {
    return failed("cannot mount pseudo-terminals of the namespace's own");
  }
  const std::string multiplexer = dev + "/ptmx";
  ::umount2(multiplexer.c_str(), MNT_DETACH);
  ::unlink(multiplexer.c_str());
  if (::symlink("pts/ptmx", multiplexer.c_str()) != 0) return failed("cannot link " + multiplexer);
  return "";
}

// Builds the new root on a tmpfs mounted at `holder` (a folder in `base`)
// and moves the process into it; `holder` is then a plain folder again,
// removed.
std::string move_into_own_root(const std::string& base, const std::string& holder) {
  if (::mount("tmpfs", holder.c_str(), "tmpfs", 0, "mode=0755") != 0) {
    return failed("the new root cannot be mounted");
  }
  std::string folder = "/";
  for (const std::string& name : names_down_to(base)) {
    std::string why_not = copy_folder(holder, folder, name);
    if (why_not.empty() && folder == "/dev") why_not = own_pseudo_terminals(holder + folder);
    if (!why_not.empty()) return why_not;
    folder = (folder == "/" ? "" : folder) + "/" + name;
  }
  // The temporary folder itself, the user's, without the new root below it.
  const std::string copy = holder + base;
  if (::mkdir(copy.c_str(), 0700) != 0 ||
      ::mount(base.c_str(), copy.c_str(), nullptr, MS_BIND, nullptr) != 0) {
    return failed("cannot bind " + base);
  }
  std::string old_root = holder + "/old-root-XXXXXX";
  if (::mkdtemp(old_root.data()) == nullptr) return failed("cannot make a folder in the new root");
  char here[PATH_MAX];
  if (::getcwd(here, sizeof here) == nullptr) return failed("the current directory has no name");
  if (::syscall(SYS_pivot_root, holder.c_str(), old_root.c_str()) != 0) {
    return failed("cannot change to the new root");
  }
  const std::string old_root_inside = old_root.substr(holder.size());
  if (::chdir("/") != 0 || ::umount2(old_root_inside.c_str(), MNT_DETACH) != 0 ||
      ::rmdir(old_root_inside.c_str()) != 0) {
    return failed("cannot let go of the old root");
  }
  ::rmdir(holder.c_str());
  if (::chdir(here) != 0) return failed(std::string("cannot go back to ") + here);
  return "";
}

}  // namespace

std::string enter_user_namespace() {
  const uid_t user = ::geteuid();
  const gid_t group = ::getegid();
  char resolved[PATH_MAX];
  if (::realpath(temp_base().c_str(), resolved) == nullptr) {
    return failed("the temporary folder " + temp_base() + " cannot be found");
  }
  const std::string base = resolved;
  struct stat info {};
  if (::stat(base.c_str(), &info) != 0 || info.st_uid != user) {
    return "the temporary folder " + base + " is not the user's own (TMPDIR may name one)";
  }
  if (std::string why_not = try_in_a_child(user, group); !why_not.empty()) {
    return cannot_mount(why_not);
  }
  std::string holder = base + "/leap-root-XXXXXX";
  if (::mkdtemp(holder.data()) == nullptr) return failed("cannot make a folder in " + base);
  if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
    // EINVAL: the process has started threads.
    const std::string why_not = failed("no user namespace of its own");
    ::rmdir(holder.c_str());
    return cannot_mount(why_not);
  }
  std::string why_not = map_the_user_to_itself(user, group);
  if (why_not.empty() && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    why_not = failed("the mounts of the test's namespace cannot be made private");
  }
  if (why_not.empty()) why_not = move_into_own_root(base, holder);
  if (why_not.empty()) return "";
  ::umount2(holder.c_str(), MNT_DETACH);
  ::rmdir(holder.c_str());
  return cannot_mount(why_not);
}

}  // namespace leap::test_support
