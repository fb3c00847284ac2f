#include "leap/path_matcher.h"

#include "leap/text_search.h"

namespace leap {

bool path_matcher::matches(std::string_view path) {
  return find_text(upper_case_form(path), search_text_).has_value();
}

// Paths are mostly ASCII, and ASCII letters upper-case the same way under
// every character set of the program: such a path is used as it stands when
// it has no small letter, or upper-cased in the reused buffer. Only a path
// with other bytes takes the character set's own rule.
std::string_view path_matcher::upper_case_form(std::string_view path) {
  bool has_small_letter = false;
  for (const char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x80) {
      buffer_ = chars_.to_upper(path);
      return buffer_;
    }
    has_small_letter = has_small_letter || (byte >= 'a' && byte <= 'z');
  }
  if (!has_small_letter) return path;
  buffer_.assign(path);
  for (char& c : buffer_) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return buffer_;
}

}  // namespace leap
