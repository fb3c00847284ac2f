#include "list/list_search.h"

#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "list/list_syntax.h"
#include "list/run_on_threads.h"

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

// The matches of a run of lines that are all plain (plain_lines), looked
// for in the run's raw bytes first, so that only a line around a place where
// the text occurs is looked at again. It gives exactly what the parse and
// match of each line give:
// - every line is good, and its path is its bytes between the frame's
//   quotes (plain_lines: no escape, carriage return or NUL is in the
//   run beyond the frame's, so none can split or hide the text);
// - no character of the run folds into ASCII, so none of a path does
//   (the program's character sets never make a character of an ASCII
//   byte and others, and a path is bounded by ASCII quotes; a run of
//   ASCII bytes alone holds no such character, in any character set, and
//   is not looked at for one), and the
//   matcher's rule for every path is then "the text occurs in the path
//   with its ASCII letters upper-cased" (matches_by_ascii_folding);
// - that upper-casing goes byte by byte, so the text occurs in a path just
//   where it occurs in the run within the path's bytes. A place in a
//   frame ("DIRECTORIES", "IES(") or across a line's end is no match: only
//   a place wholly inside a path counts.
// False, with nothing done, where the run is not such.
bool search_plain_run(std::string_view run, const matcher& wanted, const list_search_plan& plan,
                      std::vector<std::string_view>& paths, part_result& out) {
  bool beyond_ascii = false;
  if (!wanted.matches_by_ascii_folding() || !plain_lines(run, paths, beyond_ascii) ||
      (beyond_ascii && wanted.may_fold_into_ascii(run))) {
    return false;
  }
  out.lines += paths.size();
  const std::size_t length = wanted.part().size();
  std::size_t place = wanted.find_ascii_folded(run, 0);
  for (const std::string_view path : paths) {
    if (place == std::string_view::npos) break;
    const auto start = static_cast<std::size_t>(path.data() - run.data());
    // The first place at or after the path's start.
    if (place < start) place = wanted.find_ascii_folded(run, start);
    if (place == std::string_view::npos || place + length > start + path.size()) continue;
    ++out.count;
    if (plan.keep_matches) out.paths.append(path);
  }
  return true;
}

// The lines of `run` parsed and matched one by one; false at a bad line.
bool search_line_by_line(std::string_view run, const matcher& wanted, const list_search_plan& plan,
                         std::string& scratch, part_result& out) {
  parsed_path path{};
  std::size_t at = 0;
  while (at < run.size()) {
    const std::string_view line = take_line(run, at);
    ++out.lines;
    if (const auto fault = parse_line(line, plan.escapes, path, scratch)) {
      out.fault = list_fault{*fault, out.lines};
      return false;
    }
    if (!wanted.matches(path.text, path.ascii)) continue;
    ++out.count;
    if (plan.keep_matches) out.paths.append(path.text);
  }
  return true;
}

// A piece is searched in runs of whole lines of about this size, so that a
// line with an escape sends only its run to be parsed line by line.
constexpr std::size_t run_size = std::size_t{8} << 10;

void search_part(const readable_file& file, std::size_t from, std::size_t to, std::size_t index,
                 const matcher& wanted, const list_search_plan& plan, first_stopped_part& stop,
                 part_result& out) {
  line_pieces pieces(file, from, to, plan.piece_size);
  std::string scratch;
  std::vector<std::string_view> paths;
  for (std::string_view piece; !(piece = pieces.next()).empty();) {
    if (stop.before(index)) return;
    for (std::size_t begin = 0; begin < piece.size();) {
      std::size_t end = piece.size();
      if (begin + run_size < piece.size()) {
        const void* line_feed =
            std::memchr(piece.data() + begin + run_size, '\n', piece.size() - begin - run_size);
        if (line_feed != nullptr) {
          end = static_cast<std::size_t>(static_cast<const char*>(line_feed) - piece.data()) + 1;
        }
      }
      const std::string_view run = piece.substr(begin, end - begin);
      begin = end;
      if (search_plain_run(run, wanted, plan, paths, out)) continue;
      if (!search_line_by_line(run, wanted, plan, scratch, out)) {
        stop.found(index);
        return;
      }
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
