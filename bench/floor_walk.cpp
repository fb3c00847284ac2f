// The floor under the walk: the least a walk of every directory can cost on
// this kernel, for the walk's figures to be read against.
//
//   floor_walk ROOT [THREADS] [shared|own]
//
// No order, no records: each thread keeps a stack of whole paths, opens each
// directory by its whole path, reads it with getdents64 into 64 KB, pushes
// its subdirectories (names beginning with "." left out, as the walk does)
// and closes it; an idle thread steals from the bottom of another's stack.
// "own" (the default) gives every thread a descriptor table of its own
// (unshare(CLONE_FILES)), "shared" keeps the process's one table. THREADS
// defaults to the cores. Prints the directories found and the seconds.
#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

struct stack {
  std::mutex mutex;
  std::deque<std::string> paths;
};

std::vector<stack>* stacks = nullptr;
std::atomic<long> outstanding{0};  // pushed and not yet read
std::atomic<long> found{0};

bool take(std::size_t self, std::string& path) {
  {
    stack& own = (*stacks)[self];
    std::lock_guard lock(own.mutex);
    if (!own.paths.empty()) {
      path = std::move(own.paths.back());
      own.paths.pop_back();
      return true;
    }
  }
  for (std::size_t i = 1; i < stacks->size(); ++i) {
    stack& other = (*stacks)[(self + i) % stacks->size()];
    std::lock_guard lock(other.mutex);
    if (!other.paths.empty()) {
      path = std::move(other.paths.front());
      other.paths.pop_front();
      return true;
    }
  }
  return false;
}

void list(std::size_t self, const std::string& path, std::vector<char>& buffer) {
  const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  std::vector<std::string> subdirectories;
  for (;;) {
    const long got = syscall(SYS_getdents64, fd, buffer.data(), buffer.size());
    if (got <= 0) break;
    for (long at = 0; at < got;) {
      const auto* entry = reinterpret_cast<const dirent64*>(buffer.data() + at);
      at += entry->d_reclen;
      if (entry->d_type != DT_DIR || entry->d_name[0] == '.') continue;
      subdirectories.push_back(path + "/" + entry->d_name);
    }
  }
  close(fd);
  found.fetch_add(static_cast<long>(subdirectories.size()), std::memory_order_relaxed);
  if (subdirectories.empty()) return;
  outstanding.fetch_add(static_cast<long>(subdirectories.size()));
  stack& own = (*stacks)[self];
  std::lock_guard lock(own.mutex);
  for (std::string& sub : subdirectories) own.paths.push_back(std::move(sub));
}

void work(std::size_t self, bool own_table) {
  if (own_table && unshare(CLONE_FILES) != 0) std::perror("unshare");
  std::vector<char> buffer(std::size_t{64} * 1024);
  std::string path;
  while (outstanding.load() > 0) {
    if (!take(self, path)) {
      std::this_thread::yield();
      continue;
    }
    list(self, path, buffer);
    outstanding.fetch_sub(1);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: floor_walk ROOT [THREADS] [shared|own]\n");
    return 2;
  }
  const int threads = argc > 2 ? std::max(1, std::atoi(argv[2]))
                               : static_cast<int>(std::thread::hardware_concurrency());
  const bool own_table = argc <= 3 || std::strcmp(argv[3], "shared") != 0;
  std::vector<stack> all(static_cast<std::size_t>(threads));
  stacks = &all;
  all[0].paths.emplace_back(argv[1]);
  outstanding = 1;
  found = 1;
  const auto start = std::chrono::steady_clock::now();
  std::vector<std::thread> running;
  for (int i = 1; i < threads; ++i) running.emplace_back(work, i, own_table);
  work(0, own_table && threads > 1);
  for (std::thread& t : running) t.join();
  stacks = nullptr;  // `all` ends with main
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  std::printf("%ld directories in %.3f s\n", found.load(), took.count());
  return 0;
}
