#include "support/posix/temp_dir.h"

#include <sys/statvfs.h>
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

// Where the temporary directories go: $TMPDIR when it names one; else
// /dev/shm, a tmpfs on Linux, when it is writable and has room for the
// largest trees of the walk's tests; else /tmp.
std::string temp_base() {
  const char* set = std::getenv("TMPDIR");
  if (set != nullptr && set[0] == '/') return set;
  struct statvfs shm {};
  constexpr unsigned long long room = 1ULL << 30;
  if (::access("/dev/shm", W_OK | X_OK) == 0 && ::statvfs("/dev/shm", &shm) == 0 &&
      static_cast<unsigned long long>(shm.f_bavail) * shm.f_frsize >= room) {
    return "/dev/shm";
  }
  return "/tmp";
}

}  // namespace

temp_dir::temp_dir() {
  static const std::string base = temp_base();
  std::string pattern = base + "/leap-test-XXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

temp_dir::~temp_dir() {
  std::error_code ignored;
  // Give back write permission a test may have taken away, so all goes.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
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
