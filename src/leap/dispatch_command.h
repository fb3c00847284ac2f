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

// The dispatch's last alternative: looks for `search_text` (upper case) in
// the current drive's list, which must exist, keeping only the matching
// directories, and gives the search text. Also the whole dispatch of a text
// taken as it stands (`leap -- TEXT`), whose "/RR" is text.
std::string look_up_in_list(platform& p, record_store& store, std::string_view search_text);

}  // namespace leap
