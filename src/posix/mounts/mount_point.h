// Which mounted file system holds a directory, and how its name is written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace leap::posix {

// The mount point of the drive that holds `real_path` (an absolute path
// without symbolic links): the longest of the system's drive mount points
// that is a prefix of it by whole path components; of several mounts on one
// point, the one mounted last. "/" when nothing else matches.
std::string mount_point_of(const std::string& real_path);

// The same among the mount points of `table` (mount_table.h); where no table
// could be read, the highest ancestor of `real_path` on its device.
std::string mount_point_in(const std::optional<std::vector<std::string>>& table,
                           const std::string& real_path);

// The same among `points` (absolute paths in mount order).
std::string mount_point_among(const std::string& real_path, const std::vector<std::string>& points);

// Where macOS mounts the volume that holds the users' files. The system shows
// its folders as part of "/" through firmlinks (/Users, /Applications,
// /private, ...), and getcwd names them so: a user in ~ is in /Users/u.
inline constexpr std::string_view data_volume = "/System/Volumes/Data";

// `points` without the data volume, so that it counts as part of "/" and
// its folders belong to the drive "/" whichever of their two names is used.
// The walk of "/" still stops at it: its folders are walked once, through
// their firmlinks.
std::vector<std::string> without_data_volume(std::vector<std::string> points);

// Whether `mount_point` holds `path`, compared by whole components
// ("/home" holds "/home/u" but not "/homes").
bool holds_path(const std::string& mount_point, const std::string& path);

// Undoes the octal escapes of /proc/self/mountinfo ("\040" for a blank).
std::string unescape_mountinfo(const std::string& field);

// The longest name escape_mount_point gives: a file name holds at most 255
// bytes, and the list file's name adds "_drive.dat" to it, and a save's
// temporary file "." and six characters more.
inline constexpr std::size_t longest_list_name = 255 - 10 - 7;

// The mount point named as systemd names mount units, for the list file's
// name: "/" is "-", "/home" is "home", "/media/usb key" is "media-usb\x20key".
// Escaping makes each byte beyond ASCII four characters: a name that would
// be longer than longest_list_name keeps its start, cut between whole
// escapes, and ends with "~" and the 16 hex digits of fnv1a_64 of the whole
// mount point.
std::string escape_mount_point(const std::string& mount_point);

// The 64-bit FNV-1a hash (offset basis 0xcbf29ce484222325, prime
// 0x100000001b3) of `bytes`. It is part of stored list file names, so it
// must never change.
std::uint64_t fnv1a_64(std::string_view bytes);

}  // namespace leap::posix
