// The syntax of one line of the directory list file, read and written:
//
//   line   = "directories" "(" '"' path '"' ")" [anything] [CR] LF
//   path   = { byte | "\\" | "\"" | "\n" | "\r" }   (no NUL byte)
//
// "\\" is a backslash, "\"" a double quote, "\n" a line feed; "\r" is a
// carriage return only where the platform's list files know that escape
// (POSIX, whose names may hold one); a backslash before any other byte
// stands for itself. Carriage returns are dropped wherever they occur in a
// line. Example: directories("C:\\DOS") holds the path C:\DOS.
#pragma once

#include <cstddef>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace leap {

// The escapes a platform's list files know beyond "\\", "\"" and "\n".
struct list_escapes {
  bool carriage_return = false;  // "\r" for a carriage return
};

// What is wrong with a malformed line: its syntax error and why.
struct line_fault {
  int number;        // 1403, 1407, 1408 or 1409
  const char* what;  // "no \"(\" after the record name"
};

// The longest line, its line feed left out, that a list file may hold: far
// more than any path a walk stores, escaped, on any platform, and little
// enough that a line is always read whole into a piece of bounded size
// (list_pieces.h). A longer line is malformed (1409), whether the file is
// read whole or in pieces.
inline constexpr std::size_t longest_line = (std::size_t{1} << 20) - 1;

// One line's path, as parse_line found it.
struct parsed_path {
  std::string_view text;  // into the line, or into the caller's scratch text
  bool in_line;           // the bytes are the line's own (nothing unescaped)
  bool ascii;             // every byte below 0x80
};

// Parses one line (without its line feed, carriage returns not yet
// dropped). A path with escapes or carriage returns is unescaped into
// `scratch`, which the result then views. A line longer than longest_line
// is 1409, its bytes not looked at. A NUL byte in the path is the
// error of a path with no proper end (1409): a path cannot hold one.
std::optional<line_fault> parse_line(std::string_view line, list_escapes escapes, parsed_path& path,
                                     std::string& scratch);

// The paths of `piece`, whole lines (each with its line feed, the last
// perhaps without), when every line is as the walk writes it: the record
// name, the path with no byte to unescape, the closing quote and
// parenthesis, at most a carriage return before the line feed, no longer
// than longest_line. Each path is then exactly what parse_line gives for
// its line, which is good. False (and `paths` unspecified) when any line
// is not such: its piece must be parsed line by line. `beyond_ascii` tells
// whether the piece holds any byte beyond ASCII (80h-FFh).
bool plain_lines(std::string_view piece, std::vector<std::string_view>& paths, bool& beyond_ascii);

// The line of `bytes` that starts at `at`, without its line feed; `at`
// moves on past the line feed (past the end after a last line without one).
// memchr is the fastest scan the library has, and a line is a few dozen
// bytes.
inline std::string_view take_line(std::string_view bytes, std::size_t& at) {
  const void* line_feed = std::memchr(bytes.data() + at, '\n', bytes.size() - at);
  const std::size_t end =
      line_feed != nullptr
          ? static_cast<std::size_t>(static_cast<const char*>(line_feed) - bytes.data())
          : bytes.size();
  const std::string_view line = bytes.substr(at, end - at);
  at = end + 1;
  return line;
}

// Appends the line of one path, line end included, to `out`: runs of bytes
// that need no escape are copied whole.
void append_line(std::string& out, std::string_view path, list_escapes escapes);

}  // namespace leap
