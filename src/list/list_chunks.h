// Reading a whole list file into memory of the run's own, in pieces read
// side by side, and its bytes into records, split into chunks of whole lines
// that are parsed side by side on threads of their own and joined in file
// order.
//
// The outcome is exactly that of reading the lines one after the other: the
// same records in the same order, and for a malformed file the error of its
// first bad line, with that line's number, and the records of every line
// before it. A small file is one chunk, read on the calling thread.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "list/list_syntax.h"
#include "platform/file_system.h"
#include "text/text_arena.h"

namespace leap {

// The bytes of a whole file, held by the run: nothing another program does
// to the file changes them.
struct file_bytes {
  std::shared_ptr<const char[]> data;
  std::size_t size = 0;
  std::string_view view() const { return {data.get(), size}; }
};

// Reads `file` whole, in chunk_count_for(its size) pieces, each read on a
// thread of its own (the first on the calling thread) into its place. A file
// cut short while it is read gives the bytes up to where it ended; a failed
// read is thrown here, on the calling thread.
file_bytes read_whole_file(const readable_file& file);

// How the chunks are read.
struct list_reading {
  list_escapes escapes;
  // The owner of the bytes, kept alive by the records that view them.
  std::shared_ptr<const void> owner;
};

// The first malformed line of a file.
struct list_fault {
  line_fault fault;
  std::size_t line_number;  // from 1
};

struct list_records {
  text_arena records;               // of the lines before the first bad one
  std::optional<list_fault> fault;  // none when every line is good
};

// How many chunks a file of `size` bytes is read in: one per megabyte or
// so, at most one per core, and one for a small file.
std::size_t chunk_count_for(std::size_t size);

// The file cut into `count` chunks of whole lines (some possibly empty):
// the i-th nominal cut, at i * size / count, moves on to just after the next
// line feed.
std::vector<std::string_view> split_into_chunks(std::string_view bytes, std::size_t count);
// The same with the nominal cuts given, in increasing order.
std::vector<std::string_view> split_at_lines(std::string_view bytes,
                                             std::span<const std::size_t> cuts);

// Parses the chunks, the first on the calling thread and each other one on
// a thread of its own, and joins them. A failure of a thread (out of memory)
// is thrown here, on the calling thread.
list_records read_chunks(std::span<const std::string_view> chunks, const list_reading& how);

}  // namespace leap
