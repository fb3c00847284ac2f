#include "text/unicode.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>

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

// The Basic Multilingual Plane's mappings, each looked up in its table the
// first time it is asked for (a search upper-cases every stored path): 0 for
// not yet known, else the mapped character plus 1. Any thread may fill in an
// entry; all write the same value.
using known_mappings = std::array<std::atomic<char32_t>, 0x10000>;
known_mappings known_upper;

char32_t mapped_once(known_mappings& known, std::span<const case_pair> table, char32_t c) {
  if (c >= known.size()) return mapped(table, c);
  char32_t to = known[c].load(std::memory_order_relaxed);
  if (to == 0) {
    to = mapped(table, c) + 1;
    known[c].store(to, std::memory_order_relaxed);
  }
  return to - 1;
}

int width_from_tables(char32_t c) {
  if (in(unicode_tables::unprintable_table, c)) return -1;
  if (in(unicode_tables::zero_width_table, c)) return 0;
  return in(unicode_tables::double_width_table, c) ? 2 : 1;
}

// The widths of the Basic Multilingual Plane, each looked up in the tables
// the first time it is asked for (a walk measures a progress line per
// directory): 0 for not yet known, else the width plus 2. Any thread may
// fill in an entry; all write the same value.
std::array<std::atomic<std::int8_t>, 0x10000> known_widths;

}  // namespace

char32_t unicode_upper(char32_t c) {
  if (c < 0x80) return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
  return mapped_once(known_upper, unicode_tables::upper_case_table, c);
}

char32_t unicode_lower(char32_t c) {
  if (c < 0x80) return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c;
  return mapped(unicode_tables::lower_case_table, c);
}

int unicode_width(char32_t c) {
  if (c >= 0x20 && c < 0x7F) return 1;
  if (c >= known_widths.size()) return width_from_tables(c);
  std::atomic<std::int8_t>& known = known_widths[c];
  std::int8_t width = known.load(std::memory_order_relaxed);
  if (width == 0) {
    width = static_cast<std::int8_t>(width_from_tables(c) + 2);
    known.store(width, std::memory_order_relaxed);
  }
  return width - 2;
}

}  // namespace leap
