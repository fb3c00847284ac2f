#include "list/directory_list.h"

#include <memory>
#include <new>

#include "error/run_error.h"
#include "list/list_chunks.h"
#include "list/list_output.h"
#include "list/list_search.h"
#include "list/list_syntax.h"

namespace leap {

namespace {

// Where a line's parse stopped, for the error message. A malformed line is
// the load's failure, wherever in the loader it was found.
[[noreturn]] void syntax_error(const list_fault& fault, const std::string& file_name) {
  throw run_error(fault.fault.number,
                  "malformed line " + std::to_string(fault.line_number) + " in the list file " +
                      file_name + ": " + fault.fault.what,
                  steps::load_directory_list);
}

file_bytes read_list_file(file_system& fs, const std::string& file_name) {
  const std::unique_ptr<readable_file> file = fs.open_file(file_name);
  try {
    return read_whole_file(*file);
  } catch (const std::bad_alloc&) {
    throw run_error(error_number::memory_exhausted,
                    "the list file " + file_name + " is too large to hold in memory (" +
                        std::to_string(file->size()) + " bytes)",
                    steps::load_directory_list);
  }
}

list_escapes escapes_of(const file_system& fs) {
  return {.carriage_return = fs.list_file_escapes_carriage_return()};
}

}  // namespace

std::string list_file_name(const record_store& store, std::string_view drive_letter) {
  const auto& homes = store.records(record_kind::path);
  std::string name(homes.empty() ? std::string_view{} : homes[0]);
  name += drive_letter;
  name += "_drive.dat";
  return name;
}

namespace {

// Every record: read whole into the run's own memory, and the file closed.
// The records are views of those bytes, which no other program can change
// or cut.
void load_all(file_system& fs, record_store& store, const std::string& file_name) {
  const file_bytes contents = read_list_file(fs, file_name);
  const auto chunks = split_into_chunks(contents.view(), chunk_count_for(contents.size));
  list_records read = read_chunks(chunks, {.escapes = escapes_of(fs), .owner = contents.data});
  store.append_records(record_kind::directories, std::move(read.records));
  if (read.fault) syntax_error(*read.fault, file_name);
}

// Only the matches, copied out of pieces of the file read one after the
// other: the run holds no more of the list than its answer.
void load_only(file_system& fs, record_store& store, const std::string& file_name,
               const matcher& wanted, record_kind kind) {
  const std::unique_ptr<readable_file> file = fs.open_file(file_name);
  list_matches found = search_list(*file, wanted, {.escapes = escapes_of(fs)});
  store.append_records(kind, std::move(found.paths));
  if (found.fault) syntax_error(*found.fault, file_name);
}

}  // namespace

void load_directory_list(file_system& fs, record_store& store, const std::string& file_name,
                         const matcher* keep_only) {
  if (keep_only == nullptr) {
    load_all(fs, store, file_name);
  } else {
    load_only(fs, store, file_name, *keep_only, record_kind::directories);
  }
}

void load_matches(file_system& fs, record_store& store, const std::string& file_name,
                  const matcher& wanted) {
  load_only(fs, store, file_name, wanted, record_kind::found);
}

std::optional<std::size_t> count_matches_in_list(file_system& fs, const std::string& file_name,
                                                 const matcher& wanted, std::size_t& bytes_left) {
  try {
    const std::unique_ptr<readable_file> file = fs.open_own_file(file_name);
    if (!file || file->size() > bytes_left) return std::nullopt;
    bytes_left -= file->size();
    const list_matches found =
        search_list(*file, wanted, {.escapes = escapes_of(fs), .keep_matches = false});
    if (found.fault) return std::nullopt;
    return found.count;
  } catch (const run_error&) {
    return std::nullopt;  // a failed read
  } catch (const std::bad_alloc&) {
    return std::nullopt;  // not even a few buffers
  }
}

namespace {

void prepare_list_folder(process& proc, const record_store& store) {
  const auto& homes = store.records(record_kind::path);
  if (!homes.empty()) proc.prepare_list_folder(std::string(homes[0]));
}

}  // namespace

void check_list_writable(file_system& fs, process& proc, const record_store& store,
                         const std::string& file_name) {
  prepare_list_folder(proc, store);
  fs.check_replaceable(file_name);
}

void save_directory_list(file_system& fs, process& proc, const record_store& store,
                         const std::string& file_name) {
  prepare_list_folder(proc, store);
  auto writer = fs.replace_file(file_name);
  write_list_lines(*writer, store.records(record_kind::directories), escapes_of(fs));
  writer->finish();
}

}  // namespace leap
