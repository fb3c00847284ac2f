/*
 * Changes case and classifies letters for one-byte characters through two 256-entry tables built
 * at compile time. The string methods map each byte on its own, so a text keeps its length.
 */
#include "support/pc/cp437_charset.h"

#include <array>
#include <utility>

namespace leap::pc {

namespace {

// The accented letters that change. Those without an upper-case form in the
// character set lose their accent (0x82 e-acute becomes E).
constexpr std::pair<unsigned char, unsigned char> upper_pairs[] = {
    {0x81, 0x9A}, {0x82, 0x45}, {0x83, 0x41}, {0x84, 0x8E}, {0x85, 0x41}, {0x86, 0x8F},
    {0x87, 0x43}, {0x88, 0x45}, {0x89, 0x45}, {0x8A, 0x45}, {0x8B, 0x49}, {0x8C, 0x49},
    {0x8D, 0x49}, {0x91, 0x92}, {0x93, 0x4F}, {0x94, 0x99}, {0x95, 0x4F}, {0x96, 0x55},
    {0x97, 0x55}, {0x98, 0x59}, {0x9B, 0x9D}, {0x9F, 0x9E}, {0xA0, 0x41}, {0xA1, 0x49},
    {0xA2, 0x4F}, {0xA3, 0x55}, {0xA4, 0xA5}, {0xA6, 0xA7}, {0xA9, 0xAA},
};

// Each pair reverses one in upper_pairs. Letters that lost their accent have no way back: 0x82
// goes up to 0x45 (E), which goes down to plain e.
constexpr std::pair<unsigned char, unsigned char> lower_pairs[] = {
    {0x8E, 0x84}, {0x8F, 0x86}, {0x92, 0x91}, {0x99, 0x94}, {0x9A, 0x81},
    {0x9D, 0x9B}, {0x9E, 0x9F}, {0xA5, 0xA4}, {0xA7, 0xA6}, {0xAA, 0xA9},
};

// Starts from the identity, so bytes without a case stay as they are, then shifts the 26 ASCII
// letters, then applies the pairs.
template <std::size_t N>
constexpr std::array<unsigned char, 256> make_table(
    const std::pair<unsigned char, unsigned char> (&pairs)[N], unsigned char from,
    unsigned char to) {
  std::array<unsigned char, 256> table{};
  for (int i = 0; i < 256; ++i) table[i] = static_cast<unsigned char>(i);
  for (int i = 0; i < 26; ++i) table[from + i] = static_cast<unsigned char>(to + i);
  for (const auto& [in, out] : pairs) table[in] = out;
  return table;
}

constexpr auto upper_table = make_table(upper_pairs, 'a', 'A');
constexpr auto lower_table = make_table(lower_pairs, 'A', 'a');

}  // namespace

unsigned char cp437_charset::upper(unsigned char byte) { return upper_table[byte]; }
unsigned char cp437_charset::lower(unsigned char byte) { return lower_table[byte]; }

std::string cp437_charset::to_upper(std::string_view text) const {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(upper(static_cast<unsigned char>(c)));
  return out;
}

std::string cp437_charset::to_lower(std::string_view character) const {
  std::string out(character);
  for (char& c : out) c = static_cast<char>(lower(static_cast<unsigned char>(c)));
  return out;
}

// True when upper-casing turns a high byte into an ASCII one: 0x82 becomes 0x45 and counts, 0x81
// becomes 0x9A and does not.
bool cp437_charset::may_fold_into_ascii(std::string_view text) const {
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x80 && upper(b) < 0x80) return true;
  }
  return false;
}

// Tests ranges, not the case tables, since a letter may lack a case pair: 0x90 maps to itself in
// both.
bool cp437_charset::is_letter(unsigned char byte) const {
  if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z')) return true;
  return byte >= 0x81 && byte <= 0xAA && byte != 0x9C && byte != 0xA8;
}

}  // namespace leap::pc
