// The Unicode tables the program carries (generated into unicode_tables.cpp
// by tools/make_unicode_tables.py), so that case and width never depend on
// the locales a system happens to have installed.
#pragma once

#include <span>

namespace leap::unicode_tables {

struct case_pair {
  char32_t from;
  char32_t to;
};

struct code_range {
  char32_t first;
  char32_t last;
};

// Sorted by `from`: every character whose simple upper-case (lower-case)
// mapping is another character.
extern const std::span<const case_pair> upper_case_table;
extern const std::span<const case_pair> lower_case_table;

// Sorted, disjoint ranges of characters that take no cell, two cells, or
// cannot be shown (controls, surrogates, unassigned code points).
extern const std::span<const code_range> zero_width_table;
extern const std::span<const code_range> double_width_table;
extern const std::span<const code_range> unprintable_table;

}  // namespace leap::unicode_tables
