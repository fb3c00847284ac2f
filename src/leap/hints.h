// The advice a run gives, through process::hint, where the run would leave
// the user with nothing to go on: a search that found nothing, and a listed
// directory that has gone. One line each, saying what to do.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "leap/record_store.h"
#include "platform/file_system.h"
#include "text/matching.h"

namespace leap {

// "just now", "1 minute ago", "5 hours ago", "3 days ago".
std::string describe_age(std::chrono::seconds age);

// The matches of the search text in the list of a drive other than the
// current one.
struct matches_elsewhere {
  std::string root;
  std::size_t count = 0;
};

// What a search that found nothing knows.
struct no_match {
  std::string_view drive_word;  // file_system::drive_word: "file system", "drive"
  std::string_view root;        // of the current drive, whose list was searched
  std::string_view text;        // the search text as the user typed it
  std::optional<std::chrono::seconds> list_age;
  std::vector<matches_elsewhere> elsewhere;  // most matches first
};

// Says that no directory in the current drive's list contains the text and
// how old the list is (when known); then, where other drives' lists have
// matches, how many and where (the first three named), since leap /rr
// cannot find what lies on another drive; otherwise that leap /rr walks the
// drive again.
std::string no_match_hint(const no_match& facts);

// The lists of `drives` (file_system::other_drives) in the list folder that
// hold directories `wanted` matches, most matches first (of equal counts,
// in the order of `drives`). A list that is missing, malformed or not the
// user's is passed over without a word.
std::vector<matches_elsewhere> matches_in_other_lists(file_system& fs, const record_store& store,
                                                      const std::vector<drive_info>& drives,
                                                      const matcher& wanted);

// The listed directory `path` could not be made current because it is
// gone: the list is out of date. `drive_word` as in no_match.
std::string stale_entry_hint(std::string_view path, std::string_view drive_word);

}  // namespace leap
