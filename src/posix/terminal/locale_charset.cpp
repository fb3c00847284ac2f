#include "posix/terminal/locale_charset.h"

#include <cctype>
#include <cstdlib>
#include <string>

namespace leap::posix {

namespace {

bool names_utf8(const char* value) {
  std::string v(value);
  for (char& c : v) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return v.find("utf-8") != std::string::npos || v.find("utf8") != std::string::npos;
}

bool read_locale() {
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') continue;
    return names_utf8(value);
  }
  return false;
}

}  // namespace

bool locale_is_utf8() {
  static const bool utf8 = read_locale();
  return utf8;
}

const utf8_charset& locale_charset() {
  static const utf8_charset chars(locale_is_utf8());
  return chars;
}

}  // namespace leap::posix
