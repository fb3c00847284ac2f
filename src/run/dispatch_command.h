// The decision at the heart of a run: load the current drive's directory list
// or walk the drive (and save), and work out the search text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "list/record_store.h"
#include "platform/platform.h"

namespace leap {

// What the dispatch decided, for the chooser and the hints.
struct dispatched {
  // Empty to offer every directory. It is a part of the command line, never
  // changed, beginning at `text_start` there, so that the same part of the
  // line as the user typed it can be shown.
  std::string search_text;
  std::size_t text_start = 0;
  // The drive was walked by this run (and, but on a floppy drive, its list
  // saved): the list searched is as new as it can be.
  bool walked = false;
  // The walk was asked for by a "/RR" inside a word ("LIB/RRDTOOL"), and
  // none stands as a word of its own: the user may not have meant one, and
  // the search text was cut there.
  bool rescan_inside_word = false;
};

// `command_line` is upper case, without leading blanks.
dispatched dispatch_command(platform& p, record_store& store, std::string_view command_line);

// The dispatch's last alternative: looks for `search_text` (upper case) in
// the current drive's list, which must exist, keeping only the matching
// directories, and gives the search text. Also the whole dispatch of a text
// taken as it stands (`leap -- TEXT`), whose "/RR" is text.
std::string look_up_in_list(platform& p, record_store& store, std::string_view search_text);

}  // namespace leap
