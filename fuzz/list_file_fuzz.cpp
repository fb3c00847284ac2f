// libFuzzer target for the list-file loader, through the real POSIX file
// system (the file read as a run reads it). Any bytes either load or stop
// with one of the list file's syntax errors; whatever loaded is saved and
// read back to exactly the same records. A search of the file in pieces
// (with pieces and parts of sizes the input picks) finds exactly the loaded
// records that match, and stops at the same bad line. Anything else
// aborts, for the fuzzer to keep the input.
//
// Built by ./build.sh fuzz (with clang), never by the tests.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "error/run_error.h"
#include "list/directory_list.h"
#include "list/list_chunks.h"
#include "list/list_search.h"
#include "list/record_store.h"
#include "posix/entry/posix_process.h"
#include "posix/files/posix_file_system.h"
#include "text/matching.h"
#include "text/utf8_charset.h"

namespace {

// A directory of its own for the files of one input, removed afterwards.
class scratch_directory {
 public:
  scratch_directory() {
    const char* base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    path_ = std::string(base) + "/leap-fuzz-XXXXXX";
    if (::mkdtemp(path_.data()) == nullptr) std::abort();
  }
  ~scratch_directory() { std::filesystem::remove_all(path_); }
  scratch_directory(const scratch_directory&) = delete;
  scratch_directory& operator=(const scratch_directory&) = delete;
  std::string operator/(const char* name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

bool is_syntax_error(int number) {
  using namespace leap::error_number;
  return number == no_opening_quote || number == bad_record_name ||
         number == no_opening_parenthesis || number == no_closing_parenthesis;
}

// Loads `file`; false when it stopped at a syntax error.
bool load(leap::file_system& fs, leap::record_store& store, const std::string& file) {
  try {
    leap::load_directory_list(fs, store, file);
    return true;
  } catch (const leap::run_error& e) {
    if (!is_syntax_error(e.number())) {
      std::fprintf(stderr, "not a syntax error: %d %s\n", e.number(), e.what());
      std::abort();
    }
    return false;
  }
}

// The search in pieces against the whole load filtered by the same matcher,
// for a text made of the input's last bytes.
void search_as_the_load(leap::file_system& fs, const std::string& input, const std::uint8_t* data,
                        std::size_t size) {
  const leap::utf8_charset chars;
  const std::size_t text_size = size == 0 ? 0 : 1 + data[0] % 3;
  const std::string tail(reinterpret_cast<const char*>(data) + size - std::min(size, text_size),
                         std::min(size, text_size));
  const leap::matcher wanted(chars, chars.to_upper(tail));
  const leap::list_escapes escapes{.carriage_return = fs.list_file_escapes_carriage_return()};
  const auto file = fs.open_file(input);
  const leap::file_bytes bytes = leap::read_whole_file(*file);
  const std::string_view whole[] = {bytes.view()};
  const leap::list_records all = leap::read_chunks(whole, {.escapes = escapes});
  std::vector<std::string_view> expected;
  for (const std::string_view path : all.records) {
    if (wanted.matches(path)) expected.push_back(path);
  }
  const std::size_t parts[] = {1, 1 + std::size_t{size > 1 ? data[1] : 0u} % 5};
  const std::size_t pieces[] = {leap::first_piece_size, 1 + std::size_t{size > 2 ? data[2] : 0u}};
  for (const std::size_t part_count : parts) {
    for (const std::size_t piece : pieces) {
      const leap::list_matches found = leap::search_list(
          *file, wanted, {.escapes = escapes, .parts = part_count, .piece_size = piece});
      if (found.count != expected.size() || found.paths.size() != expected.size()) std::abort();
      for (std::size_t i = 0; i < expected.size(); ++i) {
        if (found.paths[i] != expected[i]) std::abort();
      }
      if (found.fault.has_value() != all.fault.has_value()) std::abort();
      if (found.fault && (found.fault->line_number != all.fault->line_number ||
                          found.fault->fault.number != all.fault->fault.number)) {
        std::abort();
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const scratch_directory dir;
  const std::string input = dir / "input_drive.dat";
  const std::string saved = dir / "saved_drive.dat";
  {
    std::ofstream out(input, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  leap::posix::posix_file_system fs;
  const char* const argv[] = {"leap", nullptr};
  leap::posix::posix_process proc(1, argv);

  // The records before a syntax error stay loaded; they must survive a save.
  leap::record_store loaded;
  load(fs, loaded, input);
  leap::save_directory_list(fs, proc, loaded, saved);
  leap::record_store again;
  if (!load(fs, again, saved)) std::abort();

  const auto& before = loaded.records(leap::record_kind::directories);
  const auto& after = again.records(leap::record_kind::directories);
  if (before.size() != after.size()) std::abort();
  for (std::size_t i = 0; i < before.size(); ++i) {
    if (before[i] != after[i]) std::abort();
  }
  search_as_the_load(fs, input, data, size);
  return 0;
}
