// How the walk shares out the descriptors the process may still open: the
// reading threads' own (the directory being read, and the chain of a
// directory opened name by name from the root) come first, then the parents'
// descriptors kept open for their subdirectories. Too few for that, the walk
// runs on fewer threads, then opens every directory name by name from the
// root, and with a single descriptor to spare by its whole path.
#pragma once

#include "walk/directory_reader.h"

namespace leap::posix {

// `spare` is how many descriptors the process may still open; `requested`
// the reading threads asked for besides the walker.
handle_plan plan_descriptors(int spare, int requested);

// How many descriptors the process may still open (the limit less those
// open now).
int spare_descriptors();

}  // namespace leap::posix
