#include "support/pc/cp437_charset.h"

#include <array>

namespace leap::sim {

namespace {

struct byte_pair {
  unsigned char from, to;
};

// Accented lower-case letters without an upper-case form lose their accent.
constexpr byte_pair kUpper[] = {
    {0x81, 0x9A}, {0x82, 0x45}, {0x83, 0x41}, {0x84, 0x8E}, {0x85, 0x41}, {0x86, 0x8F},
    {0x87, 0x43}, {0x88, 0x45}, {0x89, 0x45}, {0x8A, 0x45}, {0x8B, 0x49}, {0x8C, 0x49},
    {0x8D, 0x49}, {0x91, 0x92}, {0x93, 0x4F}, {0x94, 0x99}, {0x95, 0x4F}, {0x96, 0x55},
    {0x97, 0x55}, {0x98, 0x59}, {0x9B, 0x9D}, {0x9F, 0x9E}, {0xA0, 0x41}, {0xA1, 0x49},
    {0xA2, 0x4F}, {0xA3, 0x55}, {0xA4, 0xA5}, {0xA6, 0xA7}, {0xA9, 0xAA},
};

constexpr byte_pair kLower[] = {
    {0x8E, 0x84}, {0x8F, 0x86}, {0x92, 0x91}, {0x99, 0x94}, {0x9A, 0x81},
    {0x9D, 0x9B}, {0x9E, 0x9F}, {0xA5, 0xA4}, {0xA7, 0xA6}, {0xAA, 0xA9},
};

template <std::size_t N>
constexpr std::array<unsigned char, 256> table(const byte_pair (&pairs)[N], char first, char last,
                                               int shift) {
  std::array<unsigned char, 256> t{};
  for (int b = 0; b < 256; ++b) t[b] = static_cast<unsigned char>(b);
  for (int b = first; b <= last; ++b) t[b] = static_cast<unsigned char>(b + shift);
  for (const byte_pair& p : pairs) t[p.from] = p.to;
  return t;
}

constexpr auto kUpperTable = table(kUpper, 'a', 'z', 'A' - 'a');
constexpr auto kLowerTable = table(kLower, 'A', 'Z', 'a' - 'A');

std::string map_bytes(std::string_view text, const std::array<unsigned char, 256>& t) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(t[static_cast<unsigned char>(c)]);
  return out;
}

}  // namespace

unsigned char cp437_charset::upper_byte(unsigned char byte) { return kUpperTable[byte]; }
unsigned char cp437_charset::lower_byte(unsigned char byte) { return kLowerTable[byte]; }

std::string cp437_charset::to_upper(std::string_view text) const {
  return map_bytes(text, kUpperTable);
}

std::string cp437_charset::to_lower(std::string_view character) const {
  return map_bytes(character, kLowerTable);
}

bool cp437_charset::is_letter(unsigned char byte) const {
  if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z')) return true;
  return byte >= 0x81 && byte <= 0xAA && byte != 0x9C && byte != 0xA8;
}

}  // namespace leap::sim
