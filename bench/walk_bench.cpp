// The walk alone, as the program runs it but without the screen:
//
//   walk_bench ROOT [WORKERS]
//
// Walks ROOT through the POSIX directory search, joins every path as the
// program's join_path does and appends it to a record store, as scan_tree
// does; then prints the number of directories, the seconds the walk took, the
// bytes of the stored paths and the peak memory of the process.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "error/run_error.h"
#include "list/record_store.h"
#include "posix/files/posix_file_system.h"
#include "posix/walk/start_walk.h"
#include "run/scan_tree.h"

namespace {

void walk(const std::string& root, leap::walk_options options, leap::record_store& store) {
  leap::posix::posix_file_system fs;
  leap::walk_tree(
      leap::posix::start_walk(root, options), root,
      [&](std::string_view dir, std::string_view name) { return fs.join_path(dir, name); },
      fs.longest_path(),
      [&](const std::string& sub) { store.append_record(leap::record_kind::directories, sub); });
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: walk_bench ROOT [WORKERS]\n");
    return 2;
  }
  leap::walk_options options;
  if (argc > 2) options.workers = std::atoi(argv[2]);
  leap::record_store store;
  const auto start = std::chrono::steady_clock::now();
  try {
    store.append_record(leap::record_kind::directories, argv[1]);
    walk(argv[1], options, store);
  } catch (const leap::run_error& e) {
    std::fprintf(stderr, "walk_bench: error %d: %s\n", e.number(), e.what());
    return 1;
  }
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  std::size_t bytes = 0;
  for (std::string_view path : store.records(leap::record_kind::directories)) bytes += path.size();
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("%zu directories in %.3f s, %zu bytes of paths, peak memory %ld kB\n",
              store.records(leap::record_kind::directories).size(), took.count(), bytes,
              usage.ru_maxrss);
  return 0;
}
