/*
 * Builds a fresh one-element list on each call, holding no state.
 */
#include <signal.h>

#include "posix/signals/system_signals.h"

namespace leap::posix {

std::vector<int> system_ending_signals() { return {SIGEMT}; }

}  // namespace leap::posix
