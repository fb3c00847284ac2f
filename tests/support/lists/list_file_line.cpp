/*
 * Builds one directories("...") line ending in CR LF, escaping byte by byte, so that C:\A is
 * written as C:\\A.
 */
#include "support/lists/list_file_line.h"

namespace leap::test_support {

std::string list_file_line(const std::string& path) {
  std::string line = "directories(\"";
  for (const char c : path) {
    if (c == '\\' || c == '"') {
      line += '\\';
      line += c;
    } else if (c == '\n') {
      line += "\\n";
    } else if (c == '\r') {
      line += "\\r";
    } else {
      line += c;
    }
  }
  return line + "\")\r\n";
}

}  // namespace leap::test_support
