// How the walk shares out the descriptors the process may still open: the
// listing threads' own (the directory being read, and the chain of a
// directory opened name by name from the root) come first, then the parents'
// descriptors kept open for their subdirectories. Too few for that, the walk
// runs on fewer threads, then opens every directory name by name from the
// root, and with a single descriptor to spare by its whole path.
#pragma once

namespace leap::posix {

struct descriptor_plan {
  int workers = 0;           // listing threads besides the walker
  int parents = 0;           // parents' descriptors that may stay open at once
  bool whole_paths = false;  // no root descriptor: each directory by its whole path
};

// `spare` is how many descriptors the process may still open; `requested`
// the listing threads asked for besides the walker.
descriptor_plan plan_descriptors(int spare, int requested);

// How many descriptors the process may still open (the limit less those
// open now).
int spare_descriptors();

}  // namespace leap::posix
