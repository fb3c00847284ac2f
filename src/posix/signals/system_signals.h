// The signals of one system beyond those POSIX names everywhere, whose
// default action ends the process: they end a run as SIGTERM does
// (interrupt.h). Linux: SIGIO, SIGPWR, SIGSTKFLT and the real-time signals;
// macOS: SIGEMT.
#pragma once

#include <vector>

namespace leap::posix {

std::vector<int> system_ending_signals();

}  // namespace leap::posix
