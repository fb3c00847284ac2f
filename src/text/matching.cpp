#include "text/matching.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "text/byte_words.h"

namespace leap {

namespace {

// ASCII letters upper-case the same way under every character set of the
// program; every other byte stays here.
constexpr std::array<unsigned char, 256> kAsciiUpper = [] {
  std::array<unsigned char, 256> table{};
  for (int b = 0; b < 256; ++b) {
    table[b] = static_cast<unsigned char>(b >= 'a' && b <= 'z' ? b - 'a' + 'A' : b);
  }
  return table;
}();

// How common a byte is in paths, by rough counts over real trees: the
// separator and lower-case vowels most, Q, Z and most punctuation least. The
// search starts from the byte of the search text with the lowest count, so
// that it stops on as few places as possible.
int commonness(unsigned char upper_byte) {
  constexpr std::string_view letters_by_use = "ZQJXKVBYWGPFMUCDLHRSNIOATE";
  if (const auto at = letters_by_use.find(static_cast<char>(upper_byte));
      at != std::string_view::npos) {
    return static_cast<int>(at) * 10;
  }
  if (upper_byte == '/' || upper_byte == '\\') return 1000;
  if (upper_byte >= '0' && upper_byte <= '9') return 150;
  if (upper_byte == '_' || upper_byte == '-' || upper_byte == '.' || upper_byte == ' ') return 200;
  return 20;  // other punctuation and bytes beyond ASCII
}

std::size_t rarest_byte(std::string_view part) {
  std::size_t best = 0;
  for (std::size_t i = 1; i < part.size(); ++i) {
    if (commonness(static_cast<unsigned char>(part[i])) <
        commonness(static_cast<unsigned char>(part[best]))) {
      best = i;
    }
  }
  return best;
}

unsigned char lower_of(unsigned char upper) {
  return upper >= 'A' && upper <= 'Z' ? static_cast<unsigned char>(upper - 'A' + 'a') : upper;
}

// The rarest ASCII byte of `part`, or 0 when it has none. A stored text
// whose characters beyond ASCII all fold to bytes beyond ASCII holds this
// byte (in either case) wherever its folded form holds the part.
unsigned char ascii_probe(std::string_view part) {
  unsigned char best = 0;
  for (const char c : part) {
    const auto b = static_cast<unsigned char>(c);
    if (b >= 0x80) continue;
    if (best == 0 || commonness(b) < commonness(best)) best = b;
  }
  return best;
}

bool holds(std::string_view text, unsigned char a, unsigned char b) {
  return std::memchr(text.data(), a, text.size()) != nullptr ||
         (b != a && std::memchr(text.data(), b, text.size()) != nullptr);
}

}  // namespace

std::optional<std::size_t> find_text(std::string_view text, std::string_view part) {
  const auto at = text.find(part);
  if (at == std::string_view::npos) return std::nullopt;
  return at + 1;
}

bool is_ascii(std::string_view text) {
  std::size_t i = 0;
  std::uint64_t bits = 0;
  for (; i + 8 <= text.size(); i += 8) bits |= load_word(text.data() + i);
  for (; i < text.size(); ++i) bits |= static_cast<unsigned char>(text[i]);
  return (bits & word_high_bits) == 0;
}

matcher::matcher(const charset& chars, std::string_view upper_part)
    : chars_(chars),
      part_(upper_part),
      fold_(chars.matching_folds_stored_text()),
      part_is_ascii_(is_ascii(upper_part)) {
  if (part_.empty()) return;
  anchor_ = rarest_byte(part_);
  anchor_upper_ = static_cast<unsigned char>(part_[anchor_]);
  anchor_lower_ = lower_of(anchor_upper_);
  probe_upper_ = ascii_probe(part_);
  probe_lower_ = lower_of(probe_upper_);
}

bool matcher::matches(std::string_view stored, bool stored_is_ascii) const {
  if (!fold_) return stored.find(part_) != std::string_view::npos;
  // An ASCII text folds to ASCII, which cannot hold a byte beyond it.
  if (stored_is_ascii) return part_is_ascii_ && folded_ascii_contains(stored);
  if (!chars_.may_fold_into_ascii(stored)) {
    // Its bytes beyond ASCII fold to bytes beyond ASCII, so they match no
    // ASCII byte of the part, and its ASCII bytes fold alone.
    if (part_is_ascii_) return folded_ascii_contains(stored);
    if (probe_upper_ != 0 && !holds(stored, probe_upper_, probe_lower_)) return false;
  }
  return chars_.to_upper(stored).find(part_) != std::string::npos;
}

// Whether the upper-case form of the ASCII text `stored` contains the part.
bool matcher::folded_ascii_contains(std::string_view stored) const {
  return find_ascii_folded(stored, 0) != std::string_view::npos;
}

// Where the part occurs, without making the upper-case form: every place
// where the part's rarest byte occurs (in either case) is a candidate,
// found sixteen bytes at a time, and only there is the whole part compared.
std::size_t matcher::find_ascii_folded(std::string_view stored, std::size_t from) const {
  const std::size_t m = part_.size();
  if (from > stored.size() || m > stored.size() - from) return std::string_view::npos;
  if (m == 0) return from;
  const char* const text = stored.data();
  const auto* const part = reinterpret_cast<const unsigned char*>(part_.data());
  // The anchor may sit at indices from + anchor_ to last of the stored text.
  const std::size_t last = stored.size() - m + anchor_;
  const auto candidate = [&](std::size_t at) {
    const auto b = static_cast<unsigned char>(text[at]);
    if (b != anchor_upper_ && b != anchor_lower_) return false;
    const char* start = text + (at - anchor_);
    for (std::size_t j = 0; j < m; ++j) {
      if (kAsciiUpper[static_cast<unsigned char>(start[j])] != part[j]) return false;
    }
    return true;
  };
  std::size_t at = from + anchor_;
  // Sixteen bytes at once where the compiler's vector extension has them
  // (GCC and Clang, every target): a lane is all ones where it holds the
  // anchor in either case.
  using block = unsigned char __attribute__((vector_size(16)));
  const block upper = block{} + anchor_upper_, lower = block{} + anchor_lower_;
  for (; at + 16 <= last + 1; at += 16) {
    block v;
    std::memcpy(&v, text + at, sizeof v);
    const auto hits = (v == upper) | (v == lower);
    std::uint64_t halves[2];
    std::memcpy(halves, &hits, sizeof halves);
    if ((halves[0] | halves[1]) == 0) continue;
    for (std::size_t k = 0; k < 16; ++k) {
      if (candidate(at + k)) return at + k - anchor_;
    }
  }
  for (; at + 8 <= last + 1; at += 8) {
    const std::uint64_t word = load_word(text + at);
    if (!word_has_byte(word, anchor_upper_) && !word_has_byte(word, anchor_lower_)) continue;
    for (std::size_t k = 0; k < 8; ++k) {
      if (candidate(at + k)) return at + k - anchor_;
    }
  }
  for (; at <= last; ++at) {
    if (candidate(at)) return at - anchor_;
  }
  return std::string_view::npos;
}

}  // namespace leap
