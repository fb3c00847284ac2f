// A search of a list file that holds only its answer: the file is read in
// parts side by side, each part in pieces of whole lines into a buffer of
// its reader's own (list_pieces.h), every line parsed and checked, and only
// the paths that match are copied out. Its memory is a few buffers and the
// matches, whatever the file's size.
//
// The outcome is exactly that of reading the lines one after the other:
// the matches in file order, and for a malformed file the error of its
// first bad line, with that line's number, and the matches of every line
// before it. A file cut short while it is read gives the lines up to where
// it ended, as a read from its start would.
#pragma once

#include <cstddef>
#include <optional>

#include "list/list_chunks.h"
#include "list/list_pieces.h"
#include "list/list_syntax.h"
#include "platform/file_system.h"
#include "text/matching.h"
#include "text/text_arena.h"

namespace leap {

struct list_search_plan {
  list_escapes escapes;
  // The matches' paths are copied out; without, they are only counted.
  bool keep_matches = true;
  // The parts the file is read in, each on a thread of its own; 0 for
  // chunk_count_for(the file's size).
  std::size_t parts = 0;
  std::size_t piece_size = first_piece_size;
};

struct list_matches {
  text_arena paths;                 // empty when only counted
  std::size_t count = 0;            // of the lines before the first bad one
  std::optional<list_fault> fault;  // none when every line is good
};

// Searches `file` for the lines whose path `wanted` matches. A failed read
// or a failure of a thread (out of memory) is thrown here, on the calling
// thread.
list_matches search_list(const readable_file& file, const matcher& wanted,
                         const list_search_plan& plan);

}  // namespace leap
