// Times the list file's load and save inside one process, without the
// program's start-up, its screen or its exit:
//
//   list_bench FILE [TEXT [SAVE_DIR [CHUNKS]]]
//
// Loads FILE (every record, or with TEXT only those that match it, as
// `leap TEXT` does; an empty TEXT keeps every record), then writes the lines
// of the loaded records into memory as a save makes them (without writing
// them anywhere), then saves them
// to SAVE_DIR/list_bench.dat (default: next to FILE) and removes that copy.
// With CHUNKS, the file is read in that many chunks instead of as many as
// the program chooses. Prints one line,
//
//   LOAD_SECONDS RECORDS FORMAT_SECONDS SAVE_SECONDS BYTES
//
// each time the fastest of five runs. The save is the program's own: a
// temporary file, written, flushed to the disk and renamed.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "list/directory_list.h"
#include "list/list_chunks.h"
#include "list/list_search.h"
#include "list/list_syntax.h"
#include "list/record_store.h"
#include "posix/entry/posix_process.h"
#include "posix/files/posix_file_system.h"
#include "text/utf8_charset.h"

namespace {

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void load(leap::file_system& fs, leap::record_store& store, const std::string& file,
          const leap::matcher* keep, std::size_t chunks) {
  if (chunks == 0) {
    leap::load_directory_list(fs, store, file, keep);
    return;
  }
  const leap::list_escapes escapes{.carriage_return = fs.list_file_escapes_carriage_return()};
  if (keep != nullptr) {
    // A search reads the file in that many parts and keeps the matches.
    leap::list_matches found =
        leap::search_list(*fs.open_file(file), *keep, {.escapes = escapes, .parts = chunks});
    store.append_records(leap::record_kind::directories, std::move(found.paths));
    return;
  }
  const leap::file_bytes contents = leap::read_whole_file(*fs.open_file(file));
  const auto pieces = leap::split_into_chunks(contents.view(), chunks);
  leap::list_records read = leap::read_chunks(pieces, {.escapes = escapes, .owner = contents.data});
  store.append_records(leap::record_kind::directories, std::move(read.records));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: list_bench FILE [TEXT [SAVE_DIR [CHUNKS]]]\n");
    return 2;
  }
  const std::string file = argv[1];
  leap::posix::posix_file_system fs;
  leap::posix::posix_process proc(0, nullptr);
  leap::utf8_charset chars;
  std::optional<leap::matcher> keep;
  if (argc > 2 && *argv[2] != '\0') keep.emplace(chars, chars.to_upper(argv[2]));
  const std::string saved =
      argc > 3 && *argv[3] != '\0' ? std::string(argv[3]) + "/list_bench.dat" : file + ".saved";
  const std::size_t chunks = argc > 4 ? std::strtoul(argv[4], nullptr, 10) : 0;
  const leap::list_escapes escapes{.carriage_return = fs.list_file_escapes_carriage_return()};
  double load_s = 1e9, format_s = 1e9, save_s = 1e9;
  std::size_t records = 0, bytes = 0;
  for (int run = 0; run < 5; ++run) {
    leap::record_store store;
    auto start = std::chrono::steady_clock::now();
    load(fs, store, file, keep ? &*keep : nullptr, chunks);
    load_s = std::min(load_s, seconds_since(start));
    const leap::text_arena& paths = store.records(leap::record_kind::directories);
    records = paths.size();

    start = std::chrono::steady_clock::now();
    // Into a buffer of a megabyte or so, as the save writes them.
    std::string lines;
    lines.reserve(std::size_t{2} << 20);
    bytes = 0;
    for (const std::string_view path : paths) {
      leap::append_line(lines, path, escapes);
      if (lines.size() >= std::size_t{1} << 20) bytes += lines.size(), lines.clear();
    }
    bytes += lines.size();
    format_s = std::min(format_s, seconds_since(start));

    start = std::chrono::steady_clock::now();
    leap::save_directory_list(fs, proc, store, saved);
    save_s = std::min(save_s, seconds_since(start));
  }
  std::remove(saved.c_str());
  std::printf("%.4f %zu %.4f %.4f %zu\n", load_s, records, format_s, save_s, bytes);
  return 0;
}
