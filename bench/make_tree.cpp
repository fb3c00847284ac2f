// Makes a directory tree of one of the benchmark's shapes
// (tools/trees/tree_shapes.h says what each is):
//
//   make_tree ROOT DIRECTORIES [SHAPE [SEED]]     SHAPE: projects (default),
//                                                 heavy, wide, deep
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "trees/tree_shapes.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: make_tree ROOT DIRECTORIES [projects|heavy|wide|deep [SEED]]\n");
    return 2;
  }
  const auto shape = leap::trees::tree_shape_named(argc > 3 ? argv[3] : "projects");
  if (!shape) {
    std::fprintf(stderr, "make_tree: unknown shape %s\n", argv[3]);
    return 2;
  }
  try {
    const long made = leap::trees::make_shaped_tree(
        argv[1], *shape, std::atol(argv[2]), argc > 4 ? std::strtoull(argv[4], nullptr, 10) : 1);
    std::printf("%ld directories below %s\n", made, argv[1]);
  } catch (const std::runtime_error& e) {
    std::fprintf(stderr, "make_tree: %s\n", e.what());
    return 1;
  }
  return 0;
}
