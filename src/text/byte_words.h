// Looking at text eight bytes at a time: a 64-bit word of text and the
// classic tests on all of its bytes at once, for the scans that run over a
// whole list file.
#pragma once

#include <cstdint>
#include <cstring>

namespace leap {

inline constexpr std::uint64_t word_ones = 0x0101010101010101ULL;
inline constexpr std::uint64_t word_high_bits = 0x8080808080808080ULL;

// The eight bytes at `at`, which need no alignment.
inline std::uint64_t load_word(const char* at) {
  std::uint64_t word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

// Whether any byte of `word` is zero.
constexpr bool word_has_zero(std::uint64_t word) {
  return ((word - word_ones) & ~word & word_high_bits) != 0;
}

// Whether any byte of `word` equals `byte`.
constexpr bool word_has_byte(std::uint64_t word, unsigned char byte) {
  return word_has_zero(word ^ (word_ones * byte));
}

// How many bytes of `word` are zero, exactly (the test above may also flag
// a byte above a zero one).
constexpr int word_zero_count(std::uint64_t word) {
  constexpr std::uint64_t low7 = ~word_high_bits;
  // A byte's high bit ends up set unless the byte is zero.
  const std::uint64_t nonzero = ((word & low7) + low7) | word;
  // One bit per zero byte, at the byte's bottom, summed into the top byte
  // (no hardware bit count is assumed).
  return static_cast<int>((((~nonzero & word_high_bits) >> 7) * word_ones) >> 56);
}

// How many bytes of `word` equal `byte`.
constexpr int word_byte_count(std::uint64_t word, unsigned char byte) {
  return word_zero_count(word ^ (word_ones * byte));
}

}  // namespace leap
