// The portable folders of src/ (all but posix/ and win32/) build the same on
// every platform: no conditional compilation and no system header. A
// platform difference is asked of the platform, and each backend answers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>

namespace {

namespace fs = std::filesystem;

const fs::path kSource = LEAP_SOURCE_DIR;

// The directive of a preprocessor line ("if", "include", ...), and what
// follows it; an empty directive for any other line.
struct directive {
  std::string name;
  std::string rest;
};

directive directive_of(const std::string& line) {
  std::string_view text = line;
  const auto start = text.find_first_not_of(" \t");
  if (start == std::string_view::npos || text[start] != '#') return {};
  text.remove_prefix(start + 1);
  text.remove_prefix(std::min(text.find_first_not_of(" \t"), text.size()));
  std::size_t end = 0;
  while (end < text.size() && std::isalpha(static_cast<unsigned char>(text[end])) != 0) ++end;
  std::string_view rest = text.substr(end);
  rest.remove_prefix(std::min(rest.find_first_not_of(" \t"), rest.size()));
  return {std::string(text.substr(0, end)), std::string(rest)};
}

// A C++ standard header is named without a dot or a slash (<vector>,
// <cstdint>); every system header has one (<unistd.h>, <sys/stat.h>,
// <windows.h>).
bool system_header(const std::string& included) {
  if (!included.starts_with('<')) return false;
  const std::string name = included.substr(1, included.find('>') - 1);
  return name.find_first_of("./") != std::string::npos;
}

TEST(PortableSource, ThePortableFoldersHaveNoConditionalAndNoSystemHeader) {
  int files = 0;
  for (const char* folder :
       {"error", "text", "window", "platform", "walk", "menu", "list", "run"}) {
    ASSERT_TRUE(fs::is_directory(kSource / "src" / folder)) << "src/" << folder;
    for (const auto& entry : fs::recursive_directory_iterator(kSource / "src" / folder)) {
      const auto ext = entry.path().extension();
      if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
      ++files;
      const std::string file = fs::relative(entry.path(), kSource).generic_string();
      std::ifstream in(entry.path());
      int number = 0;
      for (std::string line; std::getline(in, line);) {
        ++number;
        const directive d = directive_of(line);
        if (d.name == "if" || d.name == "ifdef" || d.name == "ifndef" || d.name == "elif") {
          ADD_FAILURE() << file << ":" << number << ": #" << d.name
                        << " in a portable folder: ask the platform instead";
        } else if (d.name == "include" && system_header(d.rest)) {
          ADD_FAILURE() << file << ":" << number << ": system header " << d.rest
                        << " in a portable folder: it belongs to a backend";
        }
      }
    }
  }
  EXPECT_GT(files, 50);
}

}  // namespace
