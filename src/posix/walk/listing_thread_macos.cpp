// macOS: no thread can have a descriptor table of its own; the listing
// threads share the process's.
#include <signal.h>

#include "posix/walk/listing_thread.h"

namespace leap::posix {

void prepare_listing_thread() {
  sigset_t all;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, nullptr);
}

}  // namespace leap::posix
