// The matching rule of the chooser: a stored path matches when the search
// text occurs in its upper-case form as one contiguous run of bytes, at any
// position, drive, colon and separators included. With C:\DOS, C:\DOS\UTIL
// and C:\OLDDOS stored, DOS matches all three; on POSIX, SRC matches
// /home/u/Src.
#pragma once

#include <string_view>

#include "platform/charset.h"

namespace leap {

class path_matcher {
 public:
  // `search_text` is already in upper case.
  path_matcher(const charset& chars, std::string_view search_text)
      : chars_(chars), search_text_(search_text) {}

  bool matches(std::string_view path) const;

 private:
  const charset& chars_;
  std::string_view search_text_;
};

}  // namespace leap
