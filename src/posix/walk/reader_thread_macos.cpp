// macOS: no thread can have a descriptor table of its own; the reading
// threads share the process's.
#include <signal.h>

#include "posix/walk/reader_thread.h"

namespace leap::posix {

void prepare_reader_thread() {
  sigset_t all;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, nullptr);
}

}  // namespace leap::posix
