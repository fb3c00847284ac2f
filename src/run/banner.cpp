#include "run/banner.h"

#include <string_view>

namespace leap {

namespace {

// The program's name and version, then who made it; the two lines under it
// stand 47 columns in. Every line stays within 79 columns, so that it never
// wraps on an 80-column screen.
constexpr std::string_view kBanner =
    "LEAP - Directory changer v1.0 Copyright (c) 2026 the LEAP authors\n"
    "                                               Free software, MIT licence\n"
    "                                               Report bugs: see the README\n"
    "\n";

}  // namespace

void write_banner(window_layer& screen) { screen.write_text(kBanner); }

}  // namespace leap
