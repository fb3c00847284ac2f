// The services the program's logic runs on, bundled for one run.
#pragma once

#include "platform/file_system.h"
#include "platform/process.h"
#include "text/charset.h"
#include "window/window_layer.h"

namespace leap {

struct platform {
  process& proc;
  file_system& fs;
  const charset& chars;
  window_layer& screen;
};

}  // namespace leap
