// The decision at the heart of a run: load the current drive's directory list
// or walk the drive (and save), and work out the search text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "leap/record_store.h"
#include "platform/platform.h"

namespace leap {

// `command_line` is upper case, without leading blanks. Returns the search
// text: empty to offer every directory. It is a part of the command line,
// never changed: `text_start`, when given, is set to where it begins there,
// so that the same part of the line as the user typed it can be shown.
std::string dispatch_command(platform& p, record_store& store, std::string_view command_line,
                             std::size_t* text_start = nullptr);

}  // namespace leap
