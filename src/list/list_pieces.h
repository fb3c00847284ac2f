// Reading a part of a file in pieces of whole lines, each read by offset
// into a buffer of the reader's own that is used again for the next piece:
// a search of a list of any size holds a few hundred kilobytes of it at a
// time, and what another program does to the file afterwards changes no
// byte of a piece.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

#include "platform/file_system.h"

namespace leap {

// The buffer a reader starts with. A line longer than the buffer doubles
// it, up to a buffer that holds the longest line a list may have and its
// line feed (longest_line + 1 bytes, list_syntax.h).
inline constexpr std::size_t first_piece_size = std::size_t{256} << 10;

// The lines of `file` that begin at an offset in [from, to): the line that
// begins before `from` and runs into it is left to whoever reads the part
// before, and the line that begins before `to` and runs past it is read to
// its end. Parts cut at any offsets thus share out the lines, each line to
// one part. No byte at or past file.size() is read.
class line_pieces {
 public:
  line_pieces(const readable_file& file, std::size_t from, std::size_t to,
              std::size_t piece_size = first_piece_size);

  // The next piece: whole lines, each with its line feed (the file's last
  // line perhaps without one), valid until the next call; empty when the
  // part is read. A line longer than the largest buffer comes as a piece
  // of its first bytes alone, with no line feed, longer than longest_line,
  // which the parse reports as malformed; no piece follows it. A failed
  // read is thrown (run_error).
  std::string_view next();

  // Whether the file ended before the part was read (cut short since it was
  // opened): the last piece then ends where the file did, and the parts
  // after this one are past the file's end.
  bool cut_short() const { return cut_short_; }

 private:
  // Reads more bytes after those held, growing the buffer when the held
  // bytes fill it. False when no byte more can be had.
  bool read_more();
  // The offset in the buffer of the end of the last whole line that is
  // this part's, or 0 when none is held.
  std::size_t end_of_own_lines() const;

  const readable_file& file_;
  std::size_t to_;
  std::size_t size_;               // the bytes of the file that may be read
  std::size_t buffer_offset_ = 0;  // the file offset of buffer_[0]
  std::unique_ptr<char[]> buffer_;
  std::size_t capacity_;
  std::size_t begin_ = 0, end_ = 0;  // the held bytes not yet given
  bool skipping_ = false;            // still in the line that begins before `from`
  std::size_t skip_from_ = 0;        // where that skip began
  bool at_end_ = false;              // no more bytes in the file
  bool done_ = false;
  bool cut_short_ = false;
};

}  // namespace leap
