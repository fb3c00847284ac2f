// Matching the stored paths against the search text, the choice, the banner
// and the change of directory: the last step of every run that gets past
// command dispatch.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "list/record_store.h"
#include "platform/platform.h"
#include "text/text_arena.h"

namespace leap {

// How the run came to its search text, for the hint of a search that
// matched nothing.
struct search_origin {
  std::string_view typed_text;  // as the user typed it (empty: the search text itself)
  bool walked = false;          // the run walked the drive and made the list searched
};

// Finds the stored directories whose path contains `search_text` (every one
// when it is empty), lets the user pick one with the list menu where there is
// a choice, writes the banner, and makes the chosen directory current. No
// match, Esc and an empty store are not errors: then only the banner is
// written; a search that matched nothing also gives a hint saying so.
// Throws run_error when the change fails (7003 for a directory that no
// longer exists), the banner already written; `changing_to`, when given,
// names the directory while the change is under way.
void choose_directory(platform& p, record_store& store, const std::string& search_text,
                      std::string* changing_to = nullptr, const search_origin& origin = {});

// The entry at position n, from 1, of a candidate list; nothing when the list
// has fewer entries.
std::optional<std::string_view> nth_entry(const text_arena& list, int n);

}  // namespace leap
