// Writing a whole list file's lines: made on threads of their own, a slice
// of records each, while the calling thread writes the slices in order.
//
// The bytes are exactly those of appending each record's line in turn. A
// list of one slice is made and written on the calling thread alone. At
// most a few slices are made ahead of the one being written, so a save
// needs a few megabytes beyond the records, whatever the list's size.
#pragma once

#include <cstddef>

#include "list/list_syntax.h"
#include "platform/file_system.h"
#include "text/text_arena.h"

namespace leap {

// Records per slice by default: a few hundred kilobytes of lines, so that
// the slices in flight hold a few megabytes however long the list is.
inline constexpr std::size_t records_per_slice = 4096;

// Writes the line of every text of `paths`, in order. A failure of the
// writer (a full disk) or of a thread (out of memory) is thrown here, on the
// calling thread, once every thread has ended.
void write_list_lines(file_writer& out, const text_arena& paths, list_escapes escapes,
                      std::size_t slice_records = records_per_slice);

}  // namespace leap
