// The list folder decides where the user's shell goes, and its list files
// name the user's private directories: they are used only where no other
// user can change them. The list folder and every folder above it must
// belong to the user or to root and be writable by nobody else; a folder
// above the list folder may be sticky, as /tmp (nobody else can remove or
// replace what it holds of the user's), the list folder itself never is
// safe for that. A list file must be the user's and writable by nobody
// else. Write permission of a group is harmless where the group is the
// owner's own private group (private_group.h). Each folder is checked
// through the descriptor that opened it, one name at a time from the root;
// a name looked up afterwards then goes through folders that only the user
// or root can change, so that it leads where it led when checked.
#pragma once

#include <sys/stat.h>

#include <optional>
#include <string>

#include "error/run_error.h"

namespace leap::posix {

// The folder of a file's path ("/a" of "/a/b", "/" of "/b", "." of "b") and
// its last name ("b").
std::string directory_of(const std::string& name);
std::string base_of(const std::string& name);

// How a failure to open a folder is reported: the routine of the run, and
// for a failure of the system (a folder missing or not to be entered) what
// was being done and to what ("cannot open the list file",
// "/h/.cache/leap/-_drive.dat").
struct folder_use {
  run_step step;
  std::string doing;
  std::string what;
};

// Checks the list folder `path` (relative: from the current directory,
// whose folders up to the root are checked too), one name at a time, each
// folder through the descriptor that opened it below the one before, never
// following a symbolic link by name: a symbolic link on the way is followed
// when it belongs to the user or to root. Throws 7005 naming the folder and
// saying why when one is not to be trusted; a missing folder is 7003 and any
// other failure 7000 + its code, as `use` says. With `create`, the missing
// folders of `path` are made (mode 0700, whatever the umask), those named by
// a symbolic link's target excepted. No descriptor stays open.
void check_list_folder(const std::string& path, const folder_use& use, bool create = false);

// As check_list_folder for a folder above the list folder (the home
// directory), which may be sticky; nothing is made.
void check_folder_above_list(const std::string& path, const folder_use& use);

// Why users other than the owner can write the file or folder that `info`
// describes ("other users can write WHAT (mode 0666)", "the group devs can
// write WHAT (mode 0775) and has members other than u (v)"), or nothing.
std::optional<std::string> others_can_write(const struct stat& info, const std::string& what);

// Throws 7005 naming the list file `name` unless the file that `info`
// describes belongs to the user. Enough for a file about to be replaced:
// the rename never reads it.
void check_list_file_owner(const struct stat& info, const std::string& name, run_step step);

// Throws 7005 naming the list file `name`, saying how to mend it, unless the
// file that `info` describes is the user's and nobody else can write it.
void check_list_file(const struct stat& info, const std::string& name, run_step step);

// Whether `info` describes a regular file that check_list_file accepts.
bool is_own_list_file(const struct stat& info);

// The mode a list file is made with: read and write for the user alone.
inline constexpr mode_t list_file_mode = 0600;

}  // namespace leap::posix
