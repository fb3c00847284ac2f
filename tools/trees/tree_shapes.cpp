/*
 * Builds a directory tree on disk in one of four shapes, with names and sizes drawn from a seeded
 * random generator. make_shaped_tree opens the root and passes its descriptor to one tree_maker,
 * whose methods make directories relative to an open parent and recurse through the new
 * descriptors. They share one generator and one running count, so the order of the draws decides
 * the tree. The count ends the projects and heavy loops, while wide and chain work out their sizes
 * beforehand.
 */
#include "trees/tree_shapes.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <random>
#include <stdexcept>
#include <vector>

namespace leap::trees {

namespace {

// A directory descriptor closed when it goes.
class open_directory {
 public:
  open_directory(int parent, const std::string& name)
      : fd_(::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    // Throwing here means the destructor never runs, so close() is never given a negative
    // descriptor.
    if (fd_ < 0) throw std::runtime_error("cannot open " + name + ": " + std::strerror(errno));
  }
  ~open_directory() { ::close(fd_); }
  // A copy would close the same descriptor twice.
  open_directory(const open_directory&) = delete;
  open_directory& operator=(const open_directory&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

class tree_maker {
 public:
  tree_maker(long target, std::uint64_t seed) : target_(target), random_(seed) {}
  long made() const { return made_; }
  bool full() const { return made_ >= target_; }

  // Both ends are included. Adding, dropping or moving a call shifts the later draws and so
  // changes the tree for a given seed.
  int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

  // Makes the directory unless its name is taken (the same random name twice).
  bool make_directory(int parent, const std::string& name) {
    if (::mkdirat(parent, name.c_str(), 0755) == 0) {
      // Only new directories count, so a repeated name uses up none of the target.
      ++made_;
      return true;
    }
    if (errno == EEXIST) return false;
    throw std::runtime_error("cannot make " + name + ": " + std::strerror(errno));
  }

  // Files do not count towards the target. A repeated name just opens the file already there, so a
  // directory may get fewer than drawn.
  void add_files(int fd, int most) {
    const int files = pick(0, most);
    for (int i = 0; i < files; ++i) {
      const std::string name = plain_name() + (pick(0, 1) ? ".c" : ".txt");
      const int file = ::openat(fd, name.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644);
      if (file >= 0) ::close(file);
    }
  }

  std::string plain_name() {
    static const char letters[] =
        "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz0123456789_-";
    std::string name;
    const int length = pick(3, 16);
    // sizeof counts the closing NUL, so 64 letters give 65 and the last index is 63, the '-'. The
    // alphabet stands there twice, which makes a letter twice as likely as a digit.
    for (int i = 0; i < length; ++i) name += letters[pick(0, sizeof letters - 2)];
    // A leading '-' would read as an option on a command line.
    if (name[0] == '-') name[0] = 'x';
    if (pick(0, 4) == 0 && name[0] >= 'a' && name[0] <= 'z')
      name[0] = static_cast<char>(name[0] - 32);
    return name;
  }

  // 3 to 20 bytes with blanks, capitals and some UTF-8, never "." first.
  std::string mixed_name() {
    static const char* const pieces[] = {
        "a", "e", "i", "o", "r", "s",        "t",        "n",        "M",
        "Q", "X", " ", "_", "7", "\xc3\xa9", "\xc3\xbc", "\xc3\x9f", "\xe6\x97\xa5"};
    std::string name;
    const std::size_t length = static_cast<std::size_t>(pick(3, 20));
    while (name.size() < length) {
      std::string piece = pieces[pick(0, std::size(pieces) - 1)];
      // The drawn length is a minimum, as a piece can be 3 bytes long. At 18 bytes a 3-byte piece
      // would make 21, so "z" goes in instead, which keeps the limit without cutting a UTF-8
      // sequence.
      if (name.size() + piece.size() > 20) piece = "z";
      name += piece;
    }
    return name;
  }

  // --- projects ---

  void projects(int fd, int depth, const std::string& path) {
    add_files(fd, 6);
    if (pick(0, 999) == 0 && !link_targets_.empty()) {
      const std::string& to = link_targets_[pick(0, static_cast<int>(link_targets_.size()) - 1)];
      ::symlinkat(to.c_str(), fd, ("link-" + plain_name()).c_str());
    }
    // Runs without asking full(), so the tree can end one directory above the target.
    if (pick(0, 999) == 0) hidden(fd);
    if (depth >= 24) return;
    // A geometric distribution with p = 1 / (1 + m) has mean m: for a mean of 10, p is 1/11. Many
    // draws are 0, which ends the branch, and the cap of 200 cuts the long tail.
    std::geometric_distribution<int> fan_out(1.0 / (1.0 + mean_fan_out(depth)));
    const int children = std::min(fan_out(random_), 200);
    for (int i = 0; i < children && !full(); ++i) project_child(fd, depth, path);
  }

  void project_child(int fd, int depth, const std::string& path) {
    const std::string name = plain_name();
    if (!make_directory(fd, name)) return;
    const std::string sub = path + "/" + name;
    // Remembered before the directory is filled, so a link made further down may name one of its
    // own ancestors.
    if (pick(0, 99) == 0 && link_targets_.size() < 1000) link_targets_.push_back(sub);
    const open_directory below(fd, name);
    projects(below.fd(), depth + 1, sub);
  }

  // A hidden directory with a few of its own, as a repository's .git.
  void hidden(int fd) {
    const std::string name = "." + plain_name();
    if (!make_directory(fd, name)) return;
    const open_directory inside(fd, name);
    for (int i = 0; i < 8 && !full(); ++i) make_directory(inside.fd(), plain_name());
  }

  // Top-level projects arrive here with depth 2. The last mean is below 1, so deep branches die
  // out, mostly well before the limit of 24.
  static double mean_fan_out(int depth) {
    if (depth <= 2) return 10.0;
    if (depth <= 3) return 4.0;
    if (depth <= 4) return 3.0;
    if (depth <= 5) return 2.0;
    if (depth <= 9) return 1.2;
    return 0.6;
  }

  // --- heavy ---

  // Fills `fd` with a subtree of `budget` directories: 5 to 30 children,
  // which share the budget by weights drawn from a Pareto distribution.
  void heavy(int fd, int depth, long budget) {
    add_files(fd, 4);
    if (budget <= 0 || depth >= 12) return;
    // Never more children than budget, so `left` below cannot go negative.
    const int children = static_cast<int>(std::min<long>(pick(5, 30), budget));
    std::vector<double> weights(static_cast<std::size_t>(children));
    double total = 0;
    for (double& w : weights) {
      // Inverse transform for a Pareto of shape 1.1: a draw of 0.5 weighs about 1.9, one of 0.01
      // about 66. The lower bound of 1e-6 keeps the weight finite.
      w = std::pow(std::uniform_real_distribution<double>(1e-6, 1.0)(random_), -1.0 / 1.1);
      total += w;
    }
    // The children themselves are paid for first and only the rest is shared: with budget 100 and
    // 20 children, 80 are left, and a child with half the total weight gets 40. Shares round down.
    long left = budget - children;
    for (int i = 0; i < children && !full(); ++i) {
      const long share = static_cast<long>(static_cast<double>(left) *
                                           weights[static_cast<std::size_t>(i)] / total);
      std::string name = mixed_name();
      if (!make_directory(fd, name)) continue;
      if (share == 0) continue;
      const open_directory below(fd, name);
      heavy(below.fd(), depth + 1, share);
    }
  }

  // --- wide ---

  void wide(int fd) {
    // Takes off the three parents first: a target of 3000 gives 999 in each, 3000 in all.
    const long each = std::max(1L, (target_ - 3) / 3);
    for (int d = 0; d < 3; ++d) {
      const std::string name = "wide-" + std::to_string(d);
      make_directory(fd, name);
      const open_directory inside(fd, name);
      for (long i = 0; i < each; ++i) make_directory(inside.fd(), plain_name() + std::to_string(i));
    }
  }

  // --- deep ---

  void chain(int fd, int levels) {
    // This is level 1, so the loop adds levels - 1 more.
    make_directory(fd, "chain");
    int at = ::openat(fd, "chain", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (int level = 1; level < levels && at >= 0; ++level) {
      make_directory(at, "d");
      const int below = ::openat(at, "d", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
      ::close(at);
      // Only one level is held open at a time, and no path is ever spelled out: 3000 levels of
      // "/d" would be 6000 bytes, above Linux's path limit of 4096.
      at = below;
    }
    if (at < 0)
      throw std::runtime_error(std::string("cannot open the chain: ") + std::strerror(errno));
    ::close(at);
  }

 private:
  long target_;
  long made_ = 0;
  std::mt19937_64 random_;
  std::vector<std::string> link_targets_;
};

}  // namespace

std::optional<tree_shape> tree_shape_named(std::string_view name) {
  if (name == "projects") return tree_shape::projects;
  if (name == "heavy") return tree_shape::heavy;
  if (name == "wide") return tree_shape::wide;
  if (name == "deep") return tree_shape::deep;
  return std::nullopt;
}

long make_shaped_tree(const std::string& root, tree_shape shape, long directories,
                      std::uint64_t seed) {
  ::mkdir(root.c_str(), 0755);
  // The result of mkdir is not looked at, since the root may exist already; a root that could not
  // be made shows up here as a throw.
  const open_directory top(AT_FDCWD, root);
  tree_maker maker(directories, seed);
  switch (shape) {
    case tree_shape::projects:
      while (!maker.full()) maker.project_child(top.fd(), 1, root);
      break;
    case tree_shape::heavy:
      // Heavy branches can end early at the depth limit: top up with more.
      while (!maker.full()) maker.heavy(top.fd(), 0, directories - maker.made());
      break;
    case tree_shape::wide:
      maker.wide(top.fd());
      break;
    case tree_shape::deep:
      // The chain takes at most half of the target: 1000 directories give 500 levels, and projects
      // fill the rest.
      maker.chain(top.fd(), static_cast<int>(std::min(3000L, directories / 2)));
      while (!maker.full()) maker.project_child(top.fd(), 1, root);
      break;
  }
  // Leaves out the root, which is made outside the maker.
  return maker.made();
}

}  // namespace leap::trees
