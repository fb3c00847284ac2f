// Whether a group's write permission lets another user in. Where every user
// has a group of their own and the umask is 002 (Debian and Ubuntu give
// every user such a group), what a user makes is writable by that group,
// which holds the user alone: harmless. A group is the owner's own when the
// owner belongs to it (as primary group or as a listed member) and nobody
// else does: no other account has it as primary group and its member list
// names nobody else. A group that nobody belongs to is not the owner's: the
// system may still give it to a process. Accounts the system does not list
// (a directory service that does not enumerate them) are not seen.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

namespace leap::posix {

struct group_verdict {
  // The group's name, or its number where the system names none.
  std::string group;
  // Why it is not the owner's own group, said of the group ("has members
  // other than u (v)"), or nothing when it is.
  std::optional<std::string> not_private;
};

// The verdict on `group` for files and folders that `owner` owns: one look
// at the group's entry and one pass over the accounts at most, the answer
// kept for the rest of the run.
group_verdict judge_group(gid_t group, uid_t owner);

}  // namespace leap::posix
