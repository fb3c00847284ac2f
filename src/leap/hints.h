// The advice a run gives, through process::hint, where the run would leave
// the user with nothing to go on: a search that found nothing, and a listed
// directory that has gone. One line each, saying what to do.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace leap {

// "just now", "1 minute ago", "5 hours ago", "3 days ago".
std::string describe_age(std::chrono::seconds age);

// No directory in the list of the drive whose root is `root` contains
// `text`: says so, how old the list is (when known), and that leap /rr
// walks the drive again.
std::string no_match_hint(std::string_view root, std::string_view text,
                          std::optional<std::chrono::seconds> list_age);

// The listed directory `path` could not be made current because it is
// gone: the list is out of date.
std::string stale_entry_hint(std::string_view path);

}  // namespace leap
