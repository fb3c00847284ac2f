// Linux: unshare(CLONE_FILES) gives the calling thread alone a copy of the
// descriptor table.
#include <sched.h>
#include <signal.h>

#include "posix/walk/reader_thread.h"

namespace leap::posix {

void prepare_reader_thread() {
  sigset_t all;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, nullptr);
  // A sandbox may forbid it: the thread then shares the table, only slower.
  (void)unshare(CLONE_FILES);
}

}  // namespace leap::posix
