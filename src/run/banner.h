// The program's banner, written once by every run that reaches the chooser.
#pragma once

#include "window/window_layer.h"

namespace leap {

// Writes the three banner lines and an empty line at the cursor of the whole
// screen.
void write_banner(window_layer& screen);

}  // namespace leap
