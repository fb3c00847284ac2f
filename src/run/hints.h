// The advice a run gives, through process::hint, where the run would leave
// the user with nothing to go on: a search that found nothing, a drive with
// no list yet, a listed directory that has gone, and a "/rr" inside a word
// that cut the search text. One line each, saying what to do.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "list/record_store.h"
#include "platform/file_system.h"
#include "text/matching.h"

namespace leap {

// "list made just now", "list made 1 minute ago", "list made 5 hours ago",
// "list made 3 days ago"; a negative age (a list dated ahead of the clock:
// the clock set back, a file from another machine) is "list dated ahead of
// the clock", never "just now". Any age, however large, is told.
std::string describe_list_age(std::chrono::seconds age);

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
  bool walked = false;                       // this run walked the drive and made the list searched
};

// Says that no directory in the current drive's list contains the text and
// how old the list is (when known; "made by this run" after a walk); then,
// where other drives' lists have matches, how many and where (the first
// three named), since leap /rr cannot find what lies on another drive;
// otherwise, unless this run has just walked, that leap /rr walks the drive
// again.
std::string no_match_hint(const no_match& facts);

// What a search on a drive that has no list yet knows: the error report
// has said that the list file is missing.
struct no_list {
  std::string_view drive_word;
  std::string_view root;  // of the current drive
  std::string_view text;  // the search text as the user typed it
  std::vector<matches_elsewhere> elsewhere;
};

// Says that the drive has no list yet and, where other drives' lists have
// matches, how many and where, as no_match_hint does; then that leap alone
// walks the drive and makes its list.
std::string no_list_hint(const no_list& facts);

// The lists of `drives` (file_system::other_drives) in the list folder that
// hold directories `wanted` matches, most matches first (of equal counts,
// in the order of `drives`). A list that is missing, malformed or not the
// user's is passed over without a word.
std::vector<matches_elsewhere> matches_in_other_lists(file_system& fs, const record_store& store,
                                                      const std::vector<drive_info>& drives,
                                                      const matcher& wanted);

// The listed directory `path` could not be made current because it is
// gone: the list is out of date, or, when this run `walked` the drive, the
// directory went after the walk. `drive_word` as in no_match.
std::string stale_entry_hint(std::string_view path, std::string_view drive_word,
                             bool walked = false);

// What a run knows whose "/rr" stood inside a word: the dispatch walked the
// drive and cut the search text there.
struct rescan_in_word {
  std::string_view drive_word;
  std::string_view root;        // of the drive walked
  std::string_view typed_line;  // the command line as the user typed it
  std::string_view typed_text;  // the search text the dispatch cut from it, as typed
};

// Says that the "/rr" walked the drive and cut the text, and that
// leap -- TEXT looks for the whole text as it stands.
std::string rescan_in_word_hint(const rescan_in_word& facts);

}  // namespace leap
