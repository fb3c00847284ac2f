#include "posix/files/trusted_folder.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <deque>
#include <optional>
#include <vector>

#include "posix/errors/system_error.h"
#include "posix/files/descriptor.h"
#include "posix/files/private_group.h"

namespace leap::posix {

namespace {

// A folder opened only to be looked at and to open what it holds: that
// needs no permission to read it, so a folder above the home directory that
// may be searched but not read (mode 0711) is no obstacle.
#if defined(O_PATH)
constexpr int look_only = O_PATH;
#elif defined(O_SEARCH)
constexpr int look_only = O_SEARCH;
#else
constexpr int look_only = O_RDONLY;
#endif
constexpr int folder_flags = look_only | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// As the kernel's own limit of links followed in one path.
constexpr int most_links = 40;

std::string uid_text(uid_t uid) { return std::to_string(static_cast<unsigned long long>(uid)); }

std::string mode_text(mode_t mode) {
  char text[8];
  std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
  return text;
}

bool owned_by_user_or_root(uid_t owner) { return owner == ::geteuid() || owner == 0; }

// Why the folder `name` is not to be trusted, or nothing. A folder above the
// list folder may be sticky (as /tmp): anyone may add to it, but only an
// entry's owner may remove or rename it.
std::optional<std::string> distrust_of_folder(const struct stat& info, const std::string& name,
                                              bool sticky_is_safe) {
  if (!owned_by_user_or_root(info.st_uid)) {
    return name + " belongs to another user (uid " + uid_text(info.st_uid) + ")";
  }
  if (sticky_is_safe && (info.st_mode & S_ISVTX) != 0) return std::nullopt;
  return others_can_write(info, name);
}

std::string child_name(const std::string& parent, std::string_view name) {
  std::string path = parent;
  if (path.empty() || path.back() != '/') path.push_back('/');
  path += name;
  return path;
}

struct pending_name {
  std::string name;
  bool may_create;
};

std::deque<pending_name> names_of(std::string_view path, bool may_create) {
  std::deque<pending_name> names;
  while (!path.empty()) {
    const auto slash = path.find('/');
    const std::string_view name = path.substr(0, slash);
    if (!name.empty() && name != ".") names.push_back({std::string(name), may_create});
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return names;
}

bool out_of_descriptors(int err) { return err == EMFILE || err == ENFILE; }

// The folders from the root to the one being checked, each checked as it is
// reached. The last one is held open and the next is opened below it, so
// that the folders checked are the folders the names lead to. A run left
// with a single descriptor (the walk works with one) goes on by name:
// looked up from the root down through folders already checked, which no
// other user can change, the names lead to the same folders.
class folder_chain {
 public:
  folder_chain(const std::string& path, const folder_use& use) : path_(path), use_(use) {}

  void start_at_root() {
    chain_.clear();
    last_ = descriptor(::open("/", folder_flags));
    if (last_.get() < 0 && !out_of_descriptors(errno)) fail(errno);
    add(last_.get() >= 0 ? stat_of_open() : stat_by_name("/"), "/");
  }

  // The current directory and every folder above it, found through "..":
  // the folders that really hold it, whatever names lead there.
  void start_at_current_directory() {
    char cwd[PATH_MAX];
    const bool named = ::getcwd(cwd, sizeof cwd) != nullptr;
    std::string name = named ? cwd : ".";
    std::vector<std::pair<struct stat, std::string>> upward;
    descriptor here(::open(".", folder_flags));
    descriptor at;
    for (int fd = here.get(); fd >= 0;) {
      struct stat info;
      if (::fstat(fd, &info) != 0) fail(errno);
      descriptor parent(::openat(fd, "..", folder_flags));
      if (parent.get() < 0) break;
      struct stat above;
      if (::fstat(parent.get(), &above) != 0) fail(errno);
      upward.emplace_back(info, name);
      if (above.st_dev == info.st_dev && above.st_ino == info.st_ino) {
        chain_.clear();
        for (auto folder = upward.rbegin(); folder != upward.rend(); ++folder) {
          add(folder->first, std::move(folder->second));
        }
        last_ = std::move(here);
        return;
      }
      at = std::move(parent);
      fd = at.get();
      name = name == "/" ? name : directory_of(name);
    }
    const int err = errno;
    if (!out_of_descriptors(err) || !named) fail(err);
    // Out of descriptors: the same folders by the name the system gives.
    here = descriptor();
    at = descriptor();
    start_at_root();
    walk(names_of(cwd, false));
  }

  // Checks `names` one after the other below the last folder.
  void walk(std::deque<pending_name> names) {
    int links = 0;
    while (!names.empty()) {
      const pending_name next = std::move(names.front());
      names.pop_front();
      if (next.name == "..") {
        up();
        continue;
      }
      if (enter(next)) continue;
      // A symbolic link: its target's names take its place.
      if (++links > most_links) fail(ELOOP);
      const std::string to = link_target(next.name);
      if (to.front() == '/') start_at_root();
      // The target's folders are the link's owner's to make, not the run's.
      std::deque<pending_name> more = names_of(to, false);
      names.insert(names.begin(), more.begin(), more.end());
    }
  }

  // The folder reached last is the list folder: its sticky bit would keep
  // other users from removing the list files, not from making one in a list
  // file's place.
  void end_at_list_folder() const {
    if (const auto& why = chain_.back().unless_sticky) {
      distrust(*why + ": its sticky bit keeps them from removing the list files, not from " +
               "making one under a list file's name");
    }
  }

 private:
  struct checked {
    dev_t device;
    ino_t inode;
    std::string name;  // for the reports
    // Why other users could change it, were it not sticky.
    std::optional<std::string> unless_sticky;
  };

  [[noreturn]] void fail(int err) const {
    throw_system_error(err, use_.step, use_.doing, use_.what, missing_means::path);
  }

  [[noreturn]] void distrust(const std::string& why) const {
    const std::string folder = path_.empty() || path_ == "." ? "(the current directory)" : path_;
    throw run_error(error_number::access_denied,
                    "cannot use the list folder " + folder + ": " + why +
                        ", and the list files must be out of other users' reach",
                    use_.step);
  }

  struct stat stat_of_open() const {
    struct stat info;
    if (::fstat(last_.get(), &info) != 0) fail(errno);
    return info;
  }

  struct stat stat_by_name(const std::string& name) const {
    struct stat info;
    if (::fstatat(AT_FDCWD, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) fail(errno);
    return info;
  }

  void add(const struct stat& info, std::string name) {
    if (const auto why = distrust_of_folder(info, name, true)) distrust(*why);
    std::optional<std::string> unless_sticky;
    if ((info.st_mode & S_ISVTX) != 0) unless_sticky = distrust_of_folder(info, name, false);
    chain_.push_back({info.st_dev, info.st_ino, std::move(name), std::move(unless_sticky)});
  }

  // Where `name` below the last folder is found: through the open folder,
  // or by its whole name.
  int base() const { return last_.get() >= 0 ? last_.get() : AT_FDCWD; }
  std::string below(const std::string& name) const {
    return last_.get() >= 0 ? name : child_name(chain_.back().name, name);
  }

  // The folder above the last: the one checked before it.
  void up() {
    if (chain_.size() == 1) return;  // ".." of the root is the root
    chain_.pop_back();
    if (last_.get() < 0) return;
    descriptor parent(::openat(last_.get(), "..", folder_flags));
    if (parent.get() < 0) fail(errno);
    last_ = std::move(parent);
    const struct stat info = stat_of_open();
    if (info.st_dev != chain_.back().device || info.st_ino != chain_.back().inode) {
      distrust(chain_.back().name + " moved while it was checked");
    }
  }

  // Enters the folder `next` below the last one, made first where missing
  // and allowed; false when it is a symbolic link.
  bool enter(const pending_name& next) {
    const std::string name = child_name(chain_.back().name, next.name);
    if (last_.get() >= 0) {
      descriptor fd(::openat(last_.get(), next.name.c_str(), folder_flags));
      if (fd.get() < 0 && errno == ENOENT && next.may_create) {
        make_folder(last_.get(), next.name);
        fd = descriptor(::openat(last_.get(), next.name.c_str(), folder_flags));
      }
      if (fd.get() >= 0) {
        last_ = std::move(fd);
        add(stat_of_open(), name);
        return true;
      }
      if (out_of_descriptors(errno))
        last_ = descriptor();  // on by name
      else if (errno != ENOTDIR && errno != ELOOP)
        fail(errno);
    }
    struct stat info;
    if (::fstatat(base(), below(next.name).c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno != ENOENT || !next.may_create) fail(errno);
      make_folder(base(), below(next.name));
      if (::fstatat(base(), below(next.name).c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) {
        fail(errno);
      }
    }
    if (S_ISLNK(info.st_mode)) {
      if (!owned_by_user_or_root(info.st_uid)) {
        distrust("the symbolic link " + name + " belongs to another user (uid " +
                 uid_text(info.st_uid) + ")");
      }
      return false;
    }
    if (!S_ISDIR(info.st_mode)) fail(ENOTDIR);
    if (last_.get() >= 0) {
      // Found by its name below the open folder: a folder after all (it was
      // a link a moment ago); opened on the next try.
      return enter(next);
    }
    add(info, name);
    return true;
  }

  // Makes the folder `name` below `at` the user's alone, whatever the
  // umask: a umask of 0177 would leave it without the search bit, useless
  // to the run and to every later one. One that exists already is left as
  // it is. The name leads to the folder just made: its folder is one only
  // the user or root can change, or sticky, where only the user can remove
  // what the user made.
  void make_folder(int at, const std::string& name) const {
    if (::mkdirat(at, name.c_str(), 0700) != 0) {
      if (errno != EEXIST) fail(errno);
      return;
    }
    if (::fchmodat(at, name.c_str(), 0700, 0) != 0) fail(errno);
  }

  std::string link_target(const std::string& name) const {
    char target[PATH_MAX];
    const ssize_t size = ::readlinkat(base(), below(name).c_str(), target, sizeof target);
    if (size < 0) fail(errno);
    if (size == 0 || static_cast<std::size_t>(size) >= sizeof target) fail(ENOENT);
    return std::string(target, static_cast<std::size_t>(size));
  }

  const std::string& path_;
  const folder_use& use_;
  std::vector<checked> chain_;
  descriptor last_;  // the last folder of chain_, or none: on by name
};

}  // namespace

std::string directory_of(const std::string& name) {
  const auto slash = name.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : name.substr(0, slash);
}

std::string base_of(const std::string& name) {
  const auto slash = name.rfind('/');
  return slash == std::string::npos ? name : name.substr(slash + 1);
}

namespace {

void check_folder(const std::string& path, const folder_use& use, bool create,
                  bool is_list_folder) {
  folder_chain chain(path, use);
  if (!path.empty() && path.front() == '/') {
    chain.start_at_root();
  } else {
    chain.start_at_current_directory();
  }
  chain.walk(names_of(path, create));
  if (is_list_folder) chain.end_at_list_folder();
}

// A file name as a word of a shell command.
std::string shell_word(const std::string& name) {
  std::string path = name.starts_with('/') ? name : "./" + name;
  const bool plain = path.find_first_not_of(
                         "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                         "0123456789/._-+,:@%=") == std::string::npos;
  if (plain) return path;
  std::string word = "'";
  for (const char c : path) {
    if (c == '\'') {
      word += "'\\''";
    } else {
      word.push_back(c);
    }
  }
  return word + "'";
}

}  // namespace

std::optional<std::string> others_can_write(const struct stat& info, const std::string& what) {
  const std::string mode = " (mode " + mode_text(info.st_mode) + ")";
  if ((info.st_mode & S_IWOTH) != 0) return "other users can write " + what + mode;
  if ((info.st_mode & S_IWGRP) == 0) return std::nullopt;
  const group_verdict group = judge_group(info.st_gid, info.st_uid);
  if (!group.not_private) return std::nullopt;
  return "the group " + group.group + " can write " + what + mode + " and " + *group.not_private;
}

void check_list_folder(const std::string& path, const folder_use& use, bool create) {
  check_folder(path, use, create, true);
}

void check_folder_above_list(const std::string& path, const folder_use& use) {
  check_folder(path, use, false, false);
}

void check_list_file_owner(const struct stat& info, const std::string& name, run_step step) {
  if (info.st_uid == ::geteuid()) return;
  throw run_error(error_number::access_denied,
                  "cannot use the list file " + name + ": it belongs to another user (uid " +
                      uid_text(info.st_uid) + "), and a list file must be the user's own",
                  step);
}

void check_list_file(const struct stat& info, const std::string& name, run_step step) {
  check_list_file_owner(info, name, step);
  if (const auto why = others_can_write(info, "it")) {
    throw run_error(error_number::access_denied,
                    "cannot use the list file " + name + ": " + *why +
                        ", and a list file must be the user's alone (chmod 600 " +
                        shell_word(name) + " mends it, or leap /rr makes it anew)",
                    step);
  }
}

bool is_own_list_file(const struct stat& info) {
  return S_ISREG(info.st_mode) && info.st_uid == ::geteuid() && !others_can_write(info, "it");
}

}  // namespace leap::posix
