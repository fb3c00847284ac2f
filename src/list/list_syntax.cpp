#include "list/list_syntax.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "error/run_error.h"
#include "text/byte_words.h"
#include "text/matching.h"

namespace leap {

namespace {

constexpr std::string_view record_name = "directories";
constexpr std::string_view line_start = "directories(\"";

bool ends_path_run(char c) { return c == '"' || c == '\\' || c == '\r' || c == '\0'; }

// The index of the first double quote, backslash, carriage return or NUL
// from `at` (or the text's size), eight bytes at a time; `high` collects the
// bits of every byte before it, to tell an ASCII path.
std::size_t plain_run_end(std::string_view text, std::size_t at, std::uint64_t& high) {
  for (; at + 8 <= text.size(); at += 8) {
    const std::uint64_t word = load_word(text.data() + at);
    if (word_has_byte(word, '"') || word_has_byte(word, '\\') || word_has_byte(word, '\r') ||
        word_has_zero(word)) {
      break;
    }
    high |= word;
  }
  for (; at < text.size() && !ends_path_run(text[at]); ++at) {
    high |= static_cast<unsigned char>(text[at]);
  }
  return at;
}

// A line as the walk writes it: the record name, the path with nothing to
// unescape, the closing quote and parenthesis. Most lines are such; they
// are read in place, without a copy.
bool parse_plain_line(std::string_view line, parsed_path& path) {
  if (!line.starts_with(line_start)) return false;
  std::uint64_t high = 0;
  const std::size_t end = plain_run_end(line, line_start.size(), high);
  if (end + 1 >= line.size() || line[end] != '"' || line[end + 1] != ')') return false;
  path = {line.substr(line_start.size(), end - line_start.size()), true,
          (high & word_high_bits) == 0};
  return true;
}

// The index of the first double quote, backslash or NUL from `at`, or the
// line's length.
std::size_t next_special(std::string_view line, std::size_t at) {
  while (at < line.size() && line[at] != '"' && line[at] != '\\' && line[at] != '\0') ++at;
  return at;
}

// The byte an escape stands for, or none when the backslash stands for
// itself.
std::optional<char> unescape(char after_backslash, list_escapes escapes) {
  switch (after_backslash) {
    case 'n':
      return '\n';
    case 'r':
      if (escapes.carriage_return) return '\r';
      return std::nullopt;
    case '\\':
    case '"':
      return after_backslash;
    default:
      return std::nullopt;
  }
}

// Reads the quoted path that starts after the opening quote at `at` into
// `out`; gives the index after the closing quote, or a fault.
std::optional<line_fault> read_escaped_path(std::string_view line, std::size_t& at,
                                            list_escapes escapes, std::string& out) {
  out.clear();
  for (;;) {
    const std::size_t stop = next_special(line, at);
    out.append(line.substr(at, stop - at));
    if (stop >= line.size()) {
      // Nothing beyond the line is read for the missing quote.
      return line_fault{error_number::no_closing_parenthesis,
                        "the path has no closing double quote"};
    }
    if (line[stop] == '\0') {
      // A path cannot hold a NUL; the shell would change to the part after it.
      return line_fault{error_number::no_closing_parenthesis, "the path holds a NUL byte"};
    }
    if (line[stop] == '"') {
      at = stop + 1;
      return std::nullopt;
    }
    const char next = stop + 1 < line.size() ? line[stop + 1] : '\0';
    if (const auto byte = stop + 1 < line.size() ? unescape(next, escapes) : std::nullopt) {
      out.push_back(*byte);
      at = stop + 2;
    } else {
      out.push_back('\\');  // stands for itself; the next byte is read as any other
      at = stop + 1;
    }
  }
}

// The whole rule, for a line whose carriage returns are dropped.
std::optional<line_fault> parse_exactly(std::string_view line, list_escapes escapes,
                                        std::string& path) {
  // The record name runs up to the first "(", ")", "," or "]".
  const std::size_t at = record_name.size();
  if (!line.starts_with(record_name) ||
      (at < line.size() && std::string_view("(),]").find(line[at]) == std::string_view::npos)) {
    return line_fault{error_number::bad_record_name, "the record name is not \"directories\""};
  }
  if (at >= line.size() || line[at] != '(') {
    return line_fault{error_number::no_opening_parenthesis, "no \"(\" after the record name"};
  }
  if (at + 1 >= line.size() || line[at + 1] != '"') {
    return line_fault{error_number::no_opening_quote,
                      "no double quote where the path should begin"};
  }
  std::size_t after = at + 2;
  if (auto fault = read_escaped_path(line, after, escapes, path)) return fault;
  if (after >= line.size() || line[after] != ')') {
    return line_fault{error_number::no_closing_parenthesis, "no \")\" after the path"};
  }
  return std::nullopt;  // whatever follows the ")" is ignored
}

// The index of the first byte from `at` that the writer escapes, or the
// path's size, eight bytes at a time: escapes are rare, so runs are long.
std::size_t next_to_escape(std::string_view path, std::size_t at, list_escapes escapes) {
  const auto needs = [&](char c) {
    return c == '\\' || c == '"' || c == '\n' || (c == '\r' && escapes.carriage_return);
  };
  for (; at + 8 <= path.size(); at += 8) {
    const std::uint64_t word = load_word(path.data() + at);
    if (word_has_byte(word, '\\') || word_has_byte(word, '"') || word_has_byte(word, '\n') ||
        (escapes.carriage_return && word_has_byte(word, '\r'))) {
      break;
    }
  }
  while (at < path.size() && !needs(path[at])) ++at;
  return at;
}

// The escape of a byte that needs one, or null.
const char* escape_of(char c, list_escapes escapes) {
  switch (c) {
    case '\\':
      return "\\\\";
    case '"':
      return "\\\"";
    case '\n':
      return "\\n";
    case '\r':
      // The loader drops bare carriage returns, so one in a name is escaped
      // where the list file knows how.
      return escapes.carriage_return ? "\\r" : nullptr;
    default:
      return nullptr;
  }
}

}  // namespace

std::optional<line_fault> parse_line(std::string_view line, list_escapes escapes, parsed_path& path,
                                     std::string& scratch) {
  if (line.size() > longest_line) {
    return line_fault{error_number::no_closing_parenthesis,
                      "the line is longer than any path the list can hold"};
  }
  if (parse_plain_line(line, path)) return std::nullopt;
  std::string without_cr;
  if (line.find('\r') != std::string_view::npos) {
    without_cr.assign(line);
    std::erase(without_cr, '\r');
    line = without_cr;
  }
  if (auto fault = parse_exactly(line, escapes, scratch)) return fault;
  path = {scratch, false, is_ascii(scratch)};
  return std::nullopt;
}

namespace {

// Sixteen bytes at once, by the vector extension of the compilers that build
// the program (GCC and Clang) on every target, with no system header: a
// comparison gives all ones (-1) in each lane that is equal, which taken
// from an unsigned lane counts one.
using byte_block = signed char __attribute__((vector_size(16)));
using lane_counts = unsigned char __attribute__((vector_size(16)));

struct run_ends {
  std::size_t quotes = 0, carriage_returns = 0, others = 0;  // others: backslashes and NULs
  std::size_t high = 0;                                      // bytes 80h-FFh
};

// The bytes of `text` that end a path's plain run, counted.
run_ends count_run_ends(std::string_view text) {
  run_ends n;
  const byte_block quote = byte_block{} + '"', cr = byte_block{} + '\r',
                   backslash = byte_block{} + '\\', nul = byte_block{};
  std::size_t at = 0;
  while (at + 16 <= text.size()) {
    // Each lane counts to at most 255 before the lanes are summed.
    lane_counts quotes{}, crs{}, others{}, high{};
    const std::size_t blocks = std::min<std::size_t>((text.size() - at) / 16, 255);
    for (std::size_t b = 0; b < blocks; ++b, at += 16) {
      byte_block v;
      std::memcpy(&v, text.data() + at, sizeof v);
      quotes -= reinterpret_cast<lane_counts>(v == quote);
      crs -= reinterpret_cast<lane_counts>(v == cr);
      others -= reinterpret_cast<lane_counts>((v == backslash) | (v == nul));
      high -= reinterpret_cast<lane_counts>(v < nul);
    }
    for (int lane = 0; lane < 16; ++lane) {
      n.quotes += quotes[lane];
      n.carriage_returns += crs[lane];
      n.others += others[lane];
      n.high += high[lane];
    }
  }
  for (; at < text.size(); ++at) {
    n.quotes += text[at] == '"';
    n.carriage_returns += text[at] == '\r';
    n.others += text[at] == '\\' || text[at] == '\0';
    n.high += static_cast<unsigned char>(text[at]) >= 0x80;
  }
  return n;
}

}  // namespace

bool plain_lines(std::string_view piece, std::vector<std::string_view>& paths, bool& beyond_ascii) {
  // Each line is looked at only at its two ends; that nothing between
  // them needs the parse is told by counting, over the whole piece, the
  // bytes that end a path's plain run: no backslash or NUL at all, no
  // double quote but the two of each line's frame, no carriage return but
  // one before a line feed.
  const run_ends ends = count_run_ends(piece);
  const std::size_t quotes = ends.quotes, crs = ends.carriage_returns, others = ends.others;
  std::size_t at = 0;
  if (others != 0) return false;
  beyond_ascii = ends.high != 0;
  paths.clear();
  std::size_t frame_crs = 0;
  for (at = 0; at < piece.size();) {
    std::string_view line = take_line(piece, at);
    if (line.size() > longest_line || !line.starts_with(line_start)) return false;
    if (line.ends_with('\r')) {
      line.remove_suffix(1);
      ++frame_crs;
    }
    if (line.size() < line_start.size() + 2 || !line.ends_with("\")")) return false;
    paths.push_back(line.substr(line_start.size(), line.size() - line_start.size() - 2));
  }
  return quotes == 2 * paths.size() && crs == frame_crs;
}

void append_line(std::string& out, std::string_view path, list_escapes escapes) {
  out += line_start;
  for (std::size_t start = 0;;) {
    const std::size_t at = next_to_escape(path, start, escapes);
    out.append(path.substr(start, at - start));
    if (at == path.size()) break;
    out += escape_of(path[at], escapes);
    start = at + 1;
  }
  out += "\")\r\n";
}

}  // namespace leap
