/*
 * Derives a drive's list name, designator and root from the text of a path alone, without asking
 * the system. Two leading backslashes select the network share form, anything else the letter
 * form.
 */
#include "win32/files/drive_of.h"

#include <string>

namespace leap::win32 {

namespace {

// "server" and "share" of "\\server\share\...".
drive_info share_of(std::string_view path) {
  const std::string_view rest = path.substr(2);
  const std::size_t server_end = rest.find('\\');
  // Without a further backslash server_end is npos, which makes the whole rest the server and
  // leaves the share empty.
  const std::string_view server = rest.substr(0, server_end);
  std::string_view share;
  if (server_end != std::string_view::npos) {
    share = rest.substr(server_end + 1);
    share = share.substr(0, share.find('\\'));
  }
  std::string list_name;
  for (const std::string_view name : {server, share}) {
    if (!list_name.empty()) list_name += '-';
    for (const char c : name) {
      // "\\srv\a-b\docs" gives the list name "srv-a%2db" and the root "\\srv\a-b\".
      if (c == '-') {
        list_name += "%2d";
      } else {
        list_name += c;
      }
    }
  }
  std::string designator = "\\\\" + std::string(server) + "\\" + std::string(share);
  // Letter 0 equals no drive letter, so from a share other_drives leaves out none of the drives.
  return drive_info{
      .list_name = list_name, .designator = designator, .root = designator + "\\", .letter = 0};
}

}  // namespace

drive_info drive_of(std::string_view path) {
  if (path.starts_with("\\\\")) return share_of(path);
  char letter = path.empty() ? '?' : path[0];
  // "c:\" and "C:\" must lead to the same list file. An empty path has become '?', which this
  // leaves unchanged.
  if (letter >= 'a' && letter <= 'z') letter = static_cast<char>(letter - 'a' + 'A');
  const std::string name(1, letter);
  return drive_info{
      .list_name = name, .designator = name + ":", .root = name + ":\\", .letter = letter};
}

}  // namespace leap::win32
