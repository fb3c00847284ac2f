#include "list/list_chunks.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <string>
#include <system_error>
#include <thread>

#include "list/run_on_threads.h"

namespace leap {

namespace {

// A chunk is worth a thread of its own from about this size: below it,
// starting the thread costs more than it saves.
constexpr std::size_t bytes_per_chunk = std::size_t{1} << 20;

struct chunk_result {
  text_arena records;
  std::size_t lines = 0;            // every line of the chunk, when it has no fault
  std::size_t kept = 0;             // the records written into the chunk's slots
  std::optional<list_fault> fault;  // its line number counted within the chunk
  std::exception_ptr failure;
};

// Where a chunk's records go: appended to its own arena, or written one
// after the other into slots set aside for its lines in the joined index,
// so that the join copies no index where every line gives a record (the
// lines of a chunk with a bad line, fewer, are moved down to follow the
// chunk before) and the slots' memory is first touched on the chunk's own
// thread.
struct record_sink {
  text_slot* slots = nullptr;
};

void read_chunk(std::string_view chunk, std::size_t index, const list_reading& how,
                first_stopped_part& bad, record_sink sink, chunk_result& out) {
  // The records view the file's own bytes, matches or not: where every line
  // matches, copying them would cost as much as the rest of the load.
  const bool view = how.owner != nullptr;
  if (view) out.records.keep_alive(how.owner);
  std::string scratch;
  parsed_path path{};
  std::size_t at = 0;
  while (at < chunk.size()) {
    if ((out.lines & 4095) == 0 && bad.before(index)) return;
    const std::string_view line = take_line(chunk, at);
    ++out.lines;
    if (const auto fault = parse_line(line, how.escapes, path, scratch)) {
      out.fault = list_fault{*fault, out.lines};
      bad.found(index);
      return;
    }
    const std::string_view kept = view && path.in_line ? path.text : out.records.store(path.text);
    if (sink.slots != nullptr) {
      sink.slots[out.kept++] = kept;
    } else {
      out.records.append_view(kept);
    }
  }
}

void read_chunk_caught(std::string_view chunk, std::size_t index, const list_reading& how,
                       first_stopped_part& bad, record_sink sink, chunk_result& out) {
  try {
    read_chunk(chunk, index, how, bad, sink, out);
  } catch (...) {
    out.failure = std::current_exception();  // given to the calling thread
  }
}

// The lines of a chunk of whole lines: its line feeds, and a last line
// without one.
std::size_t lines_in(std::string_view chunk) {
  // memchr is the fastest scan the library has; a line is a few dozen bytes.
  std::size_t lines = 0;
  const char* at = chunk.data();
  const char* const end = chunk.data() + chunk.size();
  while (at < end) {
    const void* line_feed = std::memchr(at, '\n', static_cast<std::size_t>(end - at));
    ++lines;
    if (line_feed == nullptr) break;
    at = static_cast<const char*>(line_feed) + 1;
  }
  return lines;
}

}  // namespace

std::size_t chunk_count_for(std::size_t size) { return thread_count_for(size, bytes_per_chunk); }

std::vector<std::string_view> split_at_lines(std::string_view bytes,
                                             std::span<const std::size_t> cuts) {
  std::vector<std::string_view> chunks;
  std::size_t start = 0;
  for (std::size_t cut : cuts) {
    cut = std::clamp(cut, start, bytes.size());
    // A cut just after a line feed is already at a line's start.
    if (cut > 0 && bytes[cut - 1] != '\n') {
      const std::size_t line_feed = bytes.find('\n', cut);
      cut = line_feed == std::string_view::npos ? bytes.size() : line_feed + 1;
    }
    chunks.push_back(bytes.substr(start, cut - start));
    start = cut;
  }
  chunks.push_back(bytes.substr(start));
  return chunks;
}

std::vector<std::string_view> split_into_chunks(std::string_view bytes, std::size_t count) {
  std::vector<std::size_t> cuts;
  for (std::size_t i = 1; i < count; ++i) cuts.push_back(bytes.size() / count * i);
  return split_at_lines(bytes, cuts);
}

file_bytes read_whole_file(const readable_file& file) {
  const std::size_t size = file.size();
  // Left unset: each piece's memory is first touched by the thread that
  // reads into it.
  std::shared_ptr<char[]> data = file.make_buffer(size);
  const std::size_t count = chunk_count_for(size);
  struct piece {
    std::size_t from = 0, length = 0, got = 0;
    std::exception_ptr failure;
  };
  std::vector<piece> pieces(count);
  for (std::size_t i = 0; i < count; ++i) {
    pieces[i].from = size / count * i;
    pieces[i].length = (i + 1 == count ? size : size / count * (i + 1)) - pieces[i].from;
  }
  run_on_threads(count, [&](std::size_t i) {
    piece& p = pieces[i];
    try {
      p.got = file.read_at(p.from, {data.get() + p.from, p.length});
    } catch (...) {
      p.failure = std::current_exception();  // given to the calling thread
    }
  });
  // As a read from the start would: the bytes up to the first piece that
  // found the end of the file.
  std::size_t length = size;
  for (const piece& p : pieces) {
    if (p.failure) std::rethrow_exception(p.failure);
    if (p.got < p.length) {
      length = p.from + p.got;
      break;
    }
  }
  return {std::move(data), length};
}

list_records read_chunks(std::span<const std::string_view> chunks, const list_reading& how) {
  std::vector<chunk_result> results(chunks.size());
  list_records joined;
  // Each chunk's records have their place in the joined index from the
  // start, as many slots as it has lines: its lines are counted first.
  std::vector<record_sink> sinks(chunks.size());
  if (chunks.size() > 1) {
    std::vector<std::size_t> lines(chunks.size());
    run_on_threads(chunks.size(), [&](std::size_t i) { lines[i] = lines_in(chunks[i]); });
    std::size_t total = 0;
    for (const std::size_t n : lines) total += n;
    text_slot* slot = joined.records.add_slots(total);
    for (std::size_t i = 0; i < chunks.size(); ++i) {
      sinks[i].slots = slot;
      slot += lines[i];
    }
  }
  first_stopped_part bad;
  run_on_threads(chunks.size(), [&](std::size_t i) {
    read_chunk_caught(chunks[i], i, how, bad, sinks[i], results[i]);
  });
  // The chunks that give records: up to the first with a bad line. A failure
  // before it is the load's.
  std::size_t used = 0;
  std::size_t lines_before = 0;
  while (used < results.size()) {
    const chunk_result& r = results[used++];
    if (r.failure) std::rethrow_exception(r.failure);
    if (r.fault) {
      joined.fault = list_fault{r.fault->fault, lines_before + r.fault->line_number};
      break;
    }
    lines_before += r.lines;
  }
  if (sinks.front().slots == nullptr) {
    joined.records.take_over(std::move(results.front().records));
    return joined;
  }
  // Each chunk's records moved down to follow the chunk before's, and the
  // slots of the lines without a record (bad or after a bad line) dropped. Where every line gave a
  // record, nothing moves.
  text_slot* const first = sinks.front().slots;
  std::size_t kept = 0;
  for (std::size_t i = 0; i < used; ++i) {
    const text_slot* from = sinks[i].slots;
    if (from != first + kept) std::copy(from, from + results[i].kept, first + kept);
    kept += results[i].kept;
    joined.records.take_over_storage(std::move(results[i].records));
  }
  joined.records.truncate(kept);
  return joined;
}

}  // namespace leap
