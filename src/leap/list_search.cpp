#include "leap/list_search.h"

#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "leap/run_on_threads.h"

namespace leap {

namespace {

struct part_result {
  text_arena paths;
  std::size_t count = 0;
  std::size_t lines = 0;            // every line of the part, when it has no fault
  std::optional<list_fault> fault;  // its line number counted within the part
  bool cut_short = false;           // the file ended in the part
  std::exception_ptr failure;
};

void search_part(const readable_file& file, std::size_t from, std::size_t to, std::size_t index,
                 const matcher& wanted, const list_search_plan& plan, first_stopped_part& stop,
                 part_result& out) {
  line_pieces pieces(file, from, to, plan.piece_size);
  std::string scratch;
  parsed_path path{};
  for (std::string_view piece; !(piece = pieces.next()).empty();) {
    if (stop.before(index)) return;
    std::size_t at = 0;
    while (at < piece.size()) {
      const void* line_feed = std::memchr(piece.data() + at, '\n', piece.size() - at);
      const std::size_t end =
          line_feed != nullptr
              ? static_cast<std::size_t>(static_cast<const char*>(line_feed) - piece.data())
              : piece.size();
      const std::string_view line = piece.substr(at, end - at);
      at = end + 1;
      ++out.lines;
      if (const auto fault = parse_line(line, plan.escapes, path, scratch)) {
        out.fault = list_fault{*fault, out.lines};
        stop.found(index);
        return;
      }
      if (!wanted.matches(path.text, path.ascii)) continue;
      ++out.count;
      if (plan.keep_matches) out.paths.append(path.text);
    }
  }
  out.cut_short = pieces.cut_short();
  if (out.cut_short) stop.found(index);
}

}  // namespace

list_matches search_list(const readable_file& file, const matcher& wanted,
                         const list_search_plan& plan) {
  const std::size_t size = file.size();
  const std::size_t parts = plan.parts != 0 ? plan.parts : chunk_count_for(size);
  std::vector<part_result> results(parts);
  first_stopped_part stop;
  run_on_threads(parts, [&](std::size_t i) {
    // Part i holds the lines that begin in [size / parts * i, the next
    // part's start).
    const std::size_t from = size / parts * i;
    const std::size_t to = i + 1 == parts ? size : size / parts * (i + 1);
    try {
      search_part(file, from, to, i, wanted, plan, stop, results[i]);
    } catch (...) {
      results[i].failure = std::current_exception();  // given to the calling thread
    }
  });
  // As a read from the start: up to the first bad line or the end of the
  // file, where a part found either. A failure before it is the search's.
  list_matches joined;
  std::size_t lines_before = 0;
  for (part_result& r : results) {
    if (r.failure) std::rethrow_exception(r.failure);
    joined.count += r.count;
    joined.paths.take_over(std::move(r.paths));
    if (r.fault) {
      joined.fault = list_fault{r.fault->fault, lines_before + r.fault->line_number};
      break;
    }
    lines_before += r.lines;
    if (r.cut_short) break;
  }
  return joined;
}

}  // namespace leap
