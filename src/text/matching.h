// Matching: whether a stored text contains the search text, for the chooser,
// the menu's pick by character and the "/RR" test of the command line.
//
// The search text always comes in upper case (the command line is
// upper-cased before anything looks at it). Two rules, chosen by the
// platform's character set:
// - Byte-exact (the PC, whose walk stores every path in upper case): the
//   search text must occur in the stored text as it stands. DOS matches
//   C:\DOS and C:\OLDDOS; with the line directories("C:\\dos") loaded, it
//   matches nothing.
// - Stored side folded (POSIX and Windows, where paths keep their case): the
//   search text must occur in the stored text's upper-case form, by the
//   character set's own rule. SRC matches /home/u/Src; CAFÉ matches
//   /srv/café, CAFE does not.
// Either way the search text is one contiguous run of bytes at any
// position, drive, colon and separators included.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "text/charset.h"

namespace leap {

// The 1-based position of the first occurrence of `part` in `text`, bytes
// compared exactly; none when part is longer than text or does not occur.
// The empty part occurs at position 1.
std::optional<std::size_t> find_text(std::string_view text, std::string_view part);

// Whether every byte of `text` is below 0x80.
bool is_ascii(std::string_view text);

// The matching rule for one search text, made once and asked for every
// stored text; safe to share between threads.
//
// A million stored paths are searched without a copy: a path is folded
// byte by byte as it is compared, and the comparison starts only where the
// search text's rarest byte (in either case) occurs. A stored text is
// upper-cased whole by the character set only where that is needed: when
// the search text holds a byte beyond ASCII (and the stored text holds its
// ASCII letters), or when the stored text holds a character that folds into
// an ASCII letter (Unicode's dotless i into I, the PC's 82h into E).
class matcher {
 public:
  // `upper_part` is already in upper case; it is copied.
  matcher(const charset& chars, std::string_view upper_part);

  bool matches(std::string_view stored) const { return matches(stored, is_ascii(stored)); }
  // The same, for a caller that already knows whether `stored` is all ASCII.
  bool matches(std::string_view stored, bool stored_is_ascii) const;

  const std::string& part() const { return part_; }

  // For a search over many stored texts at once (the lines of a list file
  // read in one piece). True when, for every stored text that
  // may_fold_into_ascii() says no to, matches() is exactly "the part occurs
  // in the text with its ASCII letters upper-cased": the stored side is
  // folded and the part is ASCII and not empty.
  bool matches_by_ascii_folding() const { return fold_ && part_is_ascii_ && !part_.empty(); }
  // The index of the first place at or after `from` where the part occurs
  // in `stored` with its ASCII letters upper-cased, or npos.
  std::size_t find_ascii_folded(std::string_view stored, std::size_t from) const;
  bool may_fold_into_ascii(std::string_view stored) const {
    return chars_.may_fold_into_ascii(stored);
  }

 private:
  bool folded_ascii_contains(std::string_view stored) const;

  const charset& chars_;
  std::string part_;
  bool fold_;
  bool part_is_ascii_;
  std::size_t anchor_ = 0;  // index in part_ of its rarest byte
  unsigned char anchor_upper_ = 0;
  unsigned char anchor_lower_ = 0;  // the same byte when it is not a letter
  // For a part beyond ASCII: its rarest ASCII byte, which a stored text
  // must hold (in either case) unless it may fold into ASCII; or 0.
  unsigned char probe_upper_ = 0;
  unsigned char probe_lower_ = 0;
};

}  // namespace leap
