// A whole simulated PC for one test: MS-DOS with its drives, the code page
// 437 character rules, the 80 x 25 screen with its keyboard, and the window
// layer over it, bundled as the platform the program runs on.
#pragma once

#include "platform/platform.h"
#include "support/pc/cp437_charset.h"
#include "support/pc/dos_system.h"
#include "support/pc/sim_display.h"
#include "window/window_layer.h"

namespace leap::pc {

struct simulated_pc {
  dos_system dos;
  cp437_charset chars;
  pc::sim_display display;
  window_layer screen{display};
  platform p{dos, dos, chars, screen};
};

}  // namespace leap::pc
