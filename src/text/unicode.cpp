#include "text/unicode.h"

#include <algorithm>

#include "text/unicode_tables.h"

namespace leap {

namespace {

using unicode_tables::case_pair;
using unicode_tables::code_range;

char32_t mapped(std::span<const case_pair> table, char32_t c) {
  const auto it = std::lower_bound(table.begin(), table.end(), c,
                                   [](const case_pair& p, char32_t v) { return p.from < v; });
  return it != table.end() && it->from == c ? it->to : c;
}

bool in(std::span<const code_range> table, char32_t c) {
  const auto it = std::lower_bound(table.begin(), table.end(), c,
                                   [](const code_range& r, char32_t v) { return r.last < v; });
  return it != table.end() && it->first <= c;
}

}  // namespace

char32_t unicode_upper(char32_t c) {
  if (c < 0x80) return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
  return mapped(unicode_tables::upper_case_table, c);
}

char32_t unicode_lower(char32_t c) {
  if (c < 0x80) return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
  return mapped(unicode_tables::lower_case_table, c);
}

int unicode_width(char32_t c) {
  if (c >= 0x20 && c < 0x7F) return 1;
  if (in(unicode_tables::unprintable_table, c)) return -1;
  if (in(unicode_tables::zero_width_table, c)) return 0;
  return in(unicode_tables::double_width_table, c) ? 2 : 1;
}

}  // namespace leap
