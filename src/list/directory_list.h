// The directory list file: one line per directory, `directories("C:\\DOS")`,
// each line ended by CR LF, read and written in store order (the syntax of a
// line: list_syntax.h).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "list/record_store.h"
#include "platform/platform.h"
#include "text/matching.h"

namespace leap {

// The list folder (the first `path` record) + drive letter + "_drive.dat".
std::string list_file_name(const record_store& store, std::string_view drive_letter);

// Appends one `directories` record per line of the file, in file order. A
// malformed line stops the load with its syntax error (1403, 1407, 1408,
// 1409), naming the file and the line; the records of the lines before it
// stay appended. With `keep_only`, only the records whose path it matches
// are appended, copied out of pieces of the file (list_search.h): a run
// that searches for a text holds no other. Without, the file is read
// whole, and the records view its bytes. A large file is read on several
// threads, with the same outcome.
void load_directory_list(file_system& fs, record_store& store, const std::string& file_name,
                         const matcher* keep_only = nullptr);

// The same load for a search: the lines whose path `wanted` matches become
// `found` records straight away, so that the chooser, which would find
// exactly these among the directories, need not match them again (on a
// million matching lines that second pass cost more than the load).
void load_matches(file_system& fs, record_store& store, const std::string& file_name,
                  const matcher& wanted);

// How many directories of the list file `wanted` matches, for advice
// only: none, and never an error, when the file is missing, not the user's
// (file_system::open_own_file), malformed, cannot be read, or larger than
// `bytes_left`, the bytes the advice may still read, from which its size
// is taken. It is read in pieces: its size costs time, not memory.
std::optional<std::size_t> count_matches_in_list(file_system& fs, const std::string& file_name,
                                                 const matcher& wanted, std::size_t& bytes_left);

// The bytes of other lists that one run reads at most for its advice.
inline constexpr std::size_t other_lists_read_at_most = std::size_t{1} << 30;

// Called before a walk whose list will be saved: makes the list folder
// and throws now the error that the save would throw for a list file that
// cannot be written, where the platform can tell (file_system::check_replaceable).
void check_list_writable(file_system& fs, process& proc, const record_store& store,
                         const std::string& file_name);

// Replaces the file with every `directories` record, in order.
void save_directory_list(file_system& fs, process& proc, const record_store& store,
                         const std::string& file_name);

}  // namespace leap
