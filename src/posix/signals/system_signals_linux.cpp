#include <signal.h>

#include "posix/signals/system_signals.h"

namespace leap::posix {

std::vector<int> system_ending_signals() {
  std::vector<int> signals = {SIGIO, SIGPWR, SIGSTKFLT};
  // The C library keeps the real-time signals it uses itself below SIGRTMIN.
  for (int s = SIGRTMIN; s <= SIGRTMAX; ++s) signals.push_back(s);
  return signals;
}

}  // namespace leap::posix
