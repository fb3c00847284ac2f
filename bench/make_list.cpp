// Makes a directory list file for the list benchmark, as a walk of a disk of
// projects would write it:
//
//   make_list [--lf] [--utf8|--ascii] [--root DIR] [--seed N] FILE LINES
//
// The paths come out in pre-order of a tree that is wide near the top and
// thins out below, about 80 bytes long, with the names of real projects:
// mostly lower-case ASCII words joined by "_" or "-", some capitalised, about
// one name in fifty with UTF-8 letters (café, Über, 資料 and the like) and
// about one in five thousand with a backslash or a double quote, which the
// file holds escaped. Exactly one line holds the name "leapbenchmarker"
// (the text with one match), and one line in ten lies below a directory
// named "thirdparty" (the text with 10 % of the lines matching), one in a
// thousand below one named "rarebench" (0.1 %), and every line below the
// root (whose last name is the text that every line matches). No path
// holds "zzqqnomatch". Lines end in CR LF, or with --lf in LF. With --utf8
// one name in three has UTF-8 letters, with --ascii none. The paths lie below DIR (default
// /home/user).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

std::mt19937_64 random_engine;

std::size_t pick(std::size_t low, std::size_t high) {
  return std::uniform_int_distribution<std::size_t>(low, high)(random_engine);
}

const char* const words[] = {
    "src",     "lib",     "include", "test",     "tests",   "docs",    "build",  "assets",
    "images",  "config",  "scripts", "tools",    "core",    "util",    "common", "api",
    "server",  "client",  "web",     "app",      "models",  "views",   "data",   "cache",
    "old",     "backup",  "archive", "photos",   "music",   "notes",   "work",   "home",
    "project", "release", "debug",   "module",   "plugin",  "theme",   "static", "public",
    "private", "shared",  "local",   "remote",   "report",  "invoice", "draft",  "final",
    "linux",   "kernel",  "driver",  "network",  "storage", "engine",  "render", "audio",
    "video",   "editor",  "parser",  "compiler", "runtime", "vendor",  "python", "java",
};
const char* const non_ascii[] = {
    "café",   "résumé", "Über",    "資料", "naïve",  "Ærø",    "straße",
    "Ελλάδα", "проект", "fiancée", "Øst",  "mañana", "データ", "crème",
};

std::size_t non_ascii_one_in = 50;

std::string name() {
  if (non_ascii_one_in != 0 && pick(1, non_ascii_one_in) == 1)
    return non_ascii[pick(0, std::size(non_ascii) - 1)];
  std::string n = words[pick(0, std::size(words) - 1)];
  if (pick(0, 2) == 0) n += pick(0, 1) ? "_" : "-", n += words[pick(0, std::size(words) - 1)];
  if (pick(0, 3) == 0) n += std::to_string(pick(1, 99));
  if (pick(0, 4) == 0) n[0] = static_cast<char>(n[0] - 'a' + 'A');
  if (pick(0, 4999) == 0) n += pick(0, 1) ? "\\x" : "\"q\"";
  return n;
}

void append_escaped(std::string& out, const std::string& path) {
  for (const char c : path) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
}

}  // namespace

int main(int argc, char** argv) {
  bool crlf = true;
  std::string root = "/home/user";
  std::uint64_t seed = 1;
  int arg = 1;
  for (; arg < argc && argv[arg][0] == '-'; ++arg) {
    const std::string option = argv[arg];
    if (option == "--lf") {
      crlf = false;
    } else if (option == "--utf8") {
      non_ascii_one_in = 3;
    } else if (option == "--ascii") {
      non_ascii_one_in = 0;
    } else if (option == "--root" && arg + 1 < argc) {
      root = argv[++arg];
    } else if (option == "--seed" && arg + 1 < argc) {
      seed = std::strtoull(argv[++arg], nullptr, 10);
    } else {
      break;
    }
  }
  if (argc - arg != 2) {
    std::fprintf(stderr,
                 "usage: make_list [--lf] [--utf8|--ascii] [--root DIR] [--seed N] FILE LINES\n");
    return 2;
  }
  const char* const file = argv[arg];
  const long lines = std::atol(argv[arg + 1]);
  random_engine.seed(seed);
  std::FILE* out = std::fopen(file, "wb");
  if (out == nullptr) {
    std::perror(file);
    return 1;
  }
  // The walk's current chain of names below the root; each line goes down
  // one level, stays, or climbs back a few, so that paths average about ten
  // levels (the root counted as two, as /home/user is).
  if (root.size() > 1 && root.back() == '/') root.pop_back();
  std::vector<std::string> chain;
  std::string line;
  for (long i = 0; i < lines; ++i) {
    const std::size_t depth = chain.size() + 2;
    if (depth > 4 && pick(0, 3) == 0) chain.resize(pick(depth / 2 + 2, depth - 1) - 2);
    if (chain.empty() || (depth < 11 && pick(0, 4) < 3))
      chain.push_back(name());
    else
      chain.back() = name();
    std::string path = root;
    for (const auto& n : chain) path += "/" + n;
    if (i % 10 == 5) path += "/thirdparty";
    if (i % 1000 == 7) path += "/rarebench";
    if (i == lines / 2) path += "/leapbenchmarker";
    line = "directories(\"";
    append_escaped(line, path);
    line += crlf ? "\")\r\n" : "\")\n";
    std::fwrite(line.data(), 1, line.size(), out);
  }
  return std::fclose(out) == 0 ? 0 : 1;
}
