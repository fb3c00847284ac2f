#include "run/split_token.h"

namespace leap {

namespace {

bool is_white(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool is_digit(std::string_view s, std::size_t at) {
  return at < s.size() && s[at] >= '0' && s[at] <= '9';
}

std::size_t skip_digits(std::string_view s, std::size_t at) {
  while (is_digit(s, at)) ++at;
  return at;
}

// A digit, or a minus sign and a digit, at `at`: where its digits start.
std::optional<std::size_t> signed_digits_at(std::string_view s, std::size_t at) {
  if (is_digit(s, at)) return at;
  if (at < s.size() && s[at] == '-' && is_digit(s, at + 1)) return at + 1;
  return std::nullopt;
}

// The end of the number that starts at `at`: digits, then a fraction after
// ".", then an exponent after "e" or "E".
std::size_t number_end(std::string_view s, std::size_t at) {
  at = skip_digits(s, at);
  if (at < s.size() && s[at] == '.') {
    if (const auto digits = signed_digits_at(s, at + 1)) at = skip_digits(s, *digits);
  }
  if (at < s.size() && (s[at] == 'e' || s[at] == 'E')) {
    if (const auto digits = signed_digits_at(s, at + 1)) at = skip_digits(s, *digits);
  }
  return at;
}

}  // namespace

std::optional<token_split> split_token(std::string_view text, const charset& chars) {
  std::size_t start = 0;
  while (start < text.size() && is_white(text[start])) ++start;
  if (start == text.size()) return std::nullopt;

  const auto letter = [&](std::size_t at) {
    return at < text.size() && chars.is_letter(static_cast<unsigned char>(text[at]));
  };
  std::size_t end = start + 1;
  if (letter(start)) {
    while (letter(end) || is_digit(text, end) || (end < text.size() && text[end] == '_')) ++end;
  } else if (is_digit(text, start)) {
    end = number_end(text, start);
  }
  return token_split{text.substr(start, end - start), text.substr(end)};
}

}  // namespace leap
