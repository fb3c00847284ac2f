// The walk of a drive's directory tree.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "list/record_store.h"
#include "platform/platform.h"

namespace leap {

// Appends one `directories` record for every directory below the root of the
// drive `designator` ("C:", or a mount point on POSIX), depth first in
// pre-order, siblings in the file system's own order, writing the progress
// line "Searching..%-65s\r" (the path made safe for a terminal by the
// platform's character rules) after each record and before the directory's
// own subdirectories are walked. Names beginning with "." are passed over ("."
// and ".." themselves; on POSIX also hidden directories). A directory whose
// path would be longer than the system can make current is left out with
// its subtree, and one hint at the end says how many and names the first.
// A directory that cannot be listed ends the walk with its run_error; the
// records appended until then stay in the store.
void scan_tree(platform& p, record_store& store, const std::string& designator);
// As scan_tree, without the progress line: for a run with no screen to
// write it on.
void scan_tree_without_progress(platform& p, record_store& store, const std::string& designator);

// What a walk left out: directories whose full path is longer than the
// system can make current (file_system::longest_path), neither stored nor
// walked.
struct walk_summary {
  std::size_t left_out = 0;
  std::string first_left_out;  // in walk order
};

// The walk under scan_tree, for callers that need no store or screen (the
// benchmark, the tests of a walk): calls `visit` with the full path of
// every directory below `root`, in the same order, `join` making each path,
// leaving out those longer than `limit` allows.
using path_joiner = std::function<std::string(std::string_view dir, std::string_view name)>;
walk_summary walk_tree(std::unique_ptr<directory_walk> root_walk, const std::string& root,
                       const path_joiner& join, path_limit limit,
                       const std::function<void(const std::string&)>& visit);

// The one line on standard error that says how many directories a walk left
// out and names the first, by its first and last 30 characters when it is
// longer; nothing when none was.
void report_left_out(platform& p, const walk_summary& summary);

}  // namespace leap
