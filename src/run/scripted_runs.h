// The runs for scripts: no window and no banner, only the list file and what
// a script reads. `leap --update` refreshes a drive's list from cron, a
// timer or a login script; `leap --list` gives its directories as text, for
// `leap --list | fzf` and the like.
#pragma once

#include <cstddef>
#include <string_view>

#include "list/record_store.h"
#include "platform/platform.h"

namespace leap {

// Walks the current drive and rewrites its list file, as "/RR" does (the
// list file checked for writing before the walk). The progress line is
// written only where there is a screen: a script without a terminal gets
// nothing but errors.
void update_list(platform& p, record_store& store);

// Loads the current drive's list file (7002 without one; never walks) and
// hands every listed path that contains `text` (letters in either case;
// every path when it is empty) to process::print_listed_path, in list order,
// then calls process::finish_listing. Returns how many were listed.
std::size_t print_list(platform& p, record_store& store, std::string_view text);

}  // namespace leap
