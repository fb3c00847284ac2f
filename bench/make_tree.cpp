// Makes a synthetic directory tree for the walk's benchmark:
//
//   make_tree ROOT DIRECTORIES [SEED]
//
// The shape is that of a disk of projects: a few hundred top-level
// directories (for a million), wide near the top and thinning out below (fan-out drawn from a
// geometric distribution whose mean falls with depth, depth capped at 24),
// names of 3 to 16 characters, a few empty files in most directories, and a
// handful of hidden directories (one in a thousand, each with a small
// subtree, as .git would be) and symbolic links to directories (one in a
// thousand). Everything is made with *at() calls relative to the parent, so
// a million directories take seconds. The same seed gives the same tree.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

std::mt19937_64 random_engine;

int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_engine); }

std::string random_name() {
  static const char letters[] = "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz0123456789_-";
  std::string name;
  const int length = pick(3, 16);
  for (int i = 0; i < length; ++i) name += letters[pick(0, sizeof letters - 2)];
  if (name[0] == '-') name[0] = 'x';
  if (pick(0, 4) == 0 && name[0] >= 'a' && name[0] <= 'z')
    name[0] = static_cast<char>(name[0] - 32);
  return name;
}

// Top-level directories are filled with depth 2; their subtrees hold about
// 2,700 directories on average, ten levels deep.
double mean_fan_out(int depth) {
  if (depth <= 2) return 10.0;
  if (depth <= 3) return 4.0;
  if (depth <= 4) return 3.0;
  if (depth <= 5) return 2.0;
  if (depth <= 9) return 1.2;
  return 0.6;
}

struct tree_maker {
  long target = 0;
  long made = 0;
  std::vector<std::string> some_directories;  // link targets

  bool make_directory(int parent_fd, const std::string& name) {
    if (mkdirat(parent_fd, name.c_str(), 0755) != 0) {
      if (errno == EEXIST) return false;  // the same random name twice
      std::perror("make_tree: mkdir");
      std::exit(1);
    }
    ++made;
    return true;
  }

  void add_files(int fd) {
    const int files = pick(0, 6);
    for (int i = 0; i < files; ++i) {
      const std::string name = random_name() + (pick(0, 1) ? ".c" : ".txt");
      const int file = openat(fd, name.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
      if (file >= 0) close(file);
    }
  }

  // Fills the directory `fd` (at `depth`, path `path`) with its subtree.
  void fill(int fd, int depth, const std::string& path) {
    add_files(fd);
    if (pick(0, 999) == 0 && !some_directories.empty()) {
      const int last = static_cast<int>(some_directories.size()) - 1;
      const std::string& link_to = some_directories[pick(0, last)];
      symlinkat(link_to.c_str(), fd, ("link-" + random_name()).c_str());
    }
    if (pick(0, 999) == 0) make_hidden(fd);
    if (depth >= 24) return;
    std::geometric_distribution<int> fan_out(1.0 / (1.0 + mean_fan_out(depth)));
    const int children = std::min(fan_out(random_engine), 200);
    for (int i = 0; i < children && made < target; ++i) descend(fd, depth, path);
  }

  void descend(int fd, int depth, const std::string& path) {
    const std::string name = random_name();
    if (!make_directory(fd, name)) return;
    const std::string sub = path + "/" + name;
    if (pick(0, 99) == 0 && some_directories.size() < 1000) some_directories.push_back(sub);
    const int below = openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (below < 0) return;
    fill(below, depth + 1, sub);
    close(below);
  }

  // A hidden directory with a few levels of its own, as a repository's .git.
  void make_hidden(int fd) {
    const std::string name = "." + random_name();
    if (!make_directory(fd, name)) return;
    const int hidden = openat(fd, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (hidden < 0) return;
    for (int i = 0; i < 8 && made < target; ++i) make_directory(hidden, random_name());
    close(hidden);
  }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: make_tree ROOT DIRECTORIES [SEED]\n");
    return 2;
  }
  const std::string root = argv[1];
  tree_maker maker;
  maker.target = std::atol(argv[2]);
  random_engine.seed(argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 1);
  mkdir(root.c_str(), 0755);
  const int fd = open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    std::perror(root.c_str());
    return 1;
  }
  while (maker.made < maker.target) maker.descend(fd, 1, root);
  close(fd);
  std::printf("%ld directories below %s\n", maker.made, root.c_str());
  return 0;
}
