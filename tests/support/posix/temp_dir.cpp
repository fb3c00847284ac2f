#include "support/posix/temp_dir.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace leap::test_support {

namespace {

std::string shared_temp_base() {
  struct statvfs shm {};
  constexpr unsigned long long room = 1ULL << 30;
  if (::access("/dev/shm", W_OK | X_OK) == 0 && ::statvfs("/dev/shm", &shm) == 0 &&
      static_cast<unsigned long long>(shm.f_bavail) * shm.f_frsize >= room) {
    return "/dev/shm";
  }
  return "/tmp";
}

// An ordinary user's tests work in a folder of the user's own, below the
// shared one where that is not the user's, so that every folder on the way
// to a test's files belongs to the user or to root even where a test sees
// root's as nobody's (in a user namespace); one that another user made, or
// may write, is not used.
std::string own_folder_in(const std::string& shared) {
  const uid_t user = ::geteuid();
  struct stat shared_info {};
  if (user == 0 || (::stat(shared.c_str(), &shared_info) == 0 && shared_info.st_uid == user)) {
    return shared;
  }
  const std::string own = shared + "/leap-tests-" + std::to_string(user);
  ::mkdir(own.c_str(), 0700);
  struct stat info {};
  if (::lstat(own.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != user ||
      (info.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    return shared;
  }
  return own;
}

std::string chosen_temp_base() {
  const char* set = std::getenv("TMPDIR");
  return own_folder_in(set != nullptr && set[0] == '/' ? set : shared_temp_base());
}

}  // namespace

const std::string& temp_base() {
  static const std::string base = chosen_temp_base();
  return base;
}

temp_dir::temp_dir() {
  std::string pattern = temp_base() + "/leap-test-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

temp_dir::~temp_dir() {
  std::error_code ignored;
  // Give back write permission a test may have taken away, so all goes.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  if (std::filesystem::remove_all(path_, ignored) != static_cast<std::uintmax_t>(-1)) return;
  // remove_all holds a descriptor for each level: a chain of directories
  // deeper than the user's limit of open files is left to rm, which is not
  // so bound.
  pid_t remover = 0;
  const char* const argv[] = {"rm", "-rf", "--", path_.c_str(), nullptr};
  if (::posix_spawnp(&remover, "rm", nullptr, nullptr, const_cast<char* const*>(argv), environ) ==
      0) {
    ::waitpid(remover, nullptr, 0);
  }
}

void write_file(const std::string& name, const std::string& bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out << bytes;
  if (!out) throw std::runtime_error("cannot write " + name);
}

std::string read_file(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + name);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void make_directories(const std::string& path) { std::filesystem::create_directories(path); }

std::vector<std::string> list_names(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    names.push_back(e.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace leap::test_support
