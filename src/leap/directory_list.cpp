#include "leap/directory_list.h"

#include <algorithm>
#include <optional>

#include "error/run_error.h"

namespace leap {

namespace {

constexpr std::string_view record_name = "directories";

// Where a line's parse stopped, for the error message. A malformed line is
// the load's failure, wherever in the loader it was found.
[[noreturn]] void syntax_error(int number, const std::string& file_name, std::size_t line_number,
                               const std::string& what) {
  throw run_error(number,
                  "malformed line " + std::to_string(line_number) + " in the list file " +
                      file_name + ": " + what,
                  steps::load_directory_list);
}

// The index of the first double quote, backslash or NUL from `at`, or the
// line's length.
std::size_t next_special(std::string_view line, std::size_t at) {
  while (at < line.size() && line[at] != '"' && line[at] != '\\' && line[at] != '\0') ++at;
  return at;
}

// Reads the quoted path that starts after the opening quote at `at`: sets
// `path` (a view into the line when nothing is escaped, else into
// `unescaped`) and returns the index after the closing quote, or none, with
// `what` saying why, when the path reaches the end of its line unclosed or
// holds a NUL.
std::optional<std::size_t> read_path(std::string_view line, std::size_t at, std::string_view& path,
                                     std::string& unescaped, const char*& what) {
  std::size_t stop = next_special(line, at);
  if (stop < line.size() && line[stop] == '"') {
    path = line.substr(at, stop - at);
    return stop + 1;
  }
  unescaped.clear();
  for (;;) {
    unescaped.append(line.substr(at, stop - at));
    if (stop >= line.size()) {
      // Nothing beyond the line is read for the missing quote.
      what = "the path has no closing double quote";
      return std::nullopt;
    }
    if (line[stop] == '\0') {
      // No path can hold a NUL: the change of directory would check the part
      // before it while the shell went to the whole.
      what = "the path holds a NUL byte";
      return std::nullopt;
    }
    if (line[stop] == '"') break;
    // A backslash: n, r, a backslash or a double quote after it are escapes;
    // before any other byte it stands for itself.
    const char next = stop + 1 < line.size() ? line[stop + 1] : '\0';
    if (next == 'n' || next == 'r' || next == '\\' || next == '"') {
      unescaped.push_back(next == 'n' ? '\n' : next == 'r' ? '\r' : next);
      at = stop + 2;
    } else {
      unescaped.push_back('\\');
      at = stop + 1;
    }
    stop = next_special(line, at);
  }
  path = unescaped;
  return stop + 1;
}

// Parses one line (carriage returns already dropped) into `path`; returns
// the error number, or 0 for a good line, and what was wrong.
int parse_line(std::string_view line, std::string_view& path, std::string& unescaped,
               const char*& what) {
  // The record name runs up to the first "(", ")", "," or "]".
  const std::size_t at = record_name.size();
  if (!line.starts_with(record_name) ||
      (at < line.size() && std::string_view("(),]").find(line[at]) == std::string_view::npos)) {
    what = "the record name is not \"directories\"";
    return error_number::bad_record_name;
  }
  if (at >= line.size() || line[at] != '(') {
    what = "no \"(\" after the record name";
    return error_number::no_opening_parenthesis;
  }
  if (at + 1 >= line.size() || line[at + 1] != '"') {
    what = "no double quote where the path should begin";
    return error_number::no_opening_quote;
  }
  const auto after = read_path(line, at + 2, path, unescaped, what);
  if (!after) return error_number::no_closing_parenthesis;
  if (*after >= line.size() || line[*after] != ')') {
    what = "no \")\" after the path";
    return error_number::no_closing_parenthesis;
  }
  return 0;  // whatever follows the ")" is ignored
}

// The escape of a byte that needs one, or null.
const char* escape_of(char c) {
  switch (c) {
    case '\\':
      return "\\\\";
    case '"':
      return "\\\"";
    case '\n':
      return "\\n";
    case '\r':
      // The loader drops bare carriage returns, so one in a name is escaped.
      return "\\r";
    default:
      return nullptr;
  }
}

void append_escaped(std::string& out, std::string_view path) {
  // Runs of bytes that need no escape are copied whole.
  std::size_t start = 0;
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (const char* escape = escape_of(path[i])) {
      out.append(path.substr(start, i - start)).append(escape);
      start = i + 1;
    }
  }
  out.append(path.substr(start));
}

}  // namespace

// The parts are joined without a separator, so the `path` record must bring its own at the end.
// With no such record, "C" gives plain "C_drive.dat".
std::string list_file_name(const record_store& store, std::string_view drive_letter) {
  const auto& homes = store.records(record_kind::path);
  std::string name(homes.empty() ? std::string_view{} : homes[0]);
  name += drive_letter;
  name += "_drive.dat";
  return name;
}

void load_directory_list(file_system& fs, record_store& store, const std::string& file_name) {
  const auto contents = fs.read_file(file_name);
  std::string_view rest = contents->bytes();
  std::string without_cr;
  std::string unescaped;
  std::string_view path;
  std::size_t line_number = 0;
  while (!rest.empty()) {
    const auto lf = rest.find('\n');
    std::string_view line = rest.substr(0, lf);
    rest = lf == std::string_view::npos ? std::string_view{} : rest.substr(lf + 1);
    ++line_number;
    // Carriage returns are dropped wherever they are; the usual one ends the line.
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (line.find('\r') != std::string_view::npos) {
      without_cr.assign(line);
      std::erase(without_cr, '\r');
      line = without_cr;
    }
    const char* what = "";
    if (const int error = parse_line(line, path, unescaped, what); error != 0) {
      syntax_error(error, file_name, line_number, what);
    }
    store.append_record(record_kind::directories, path);
  }
}

namespace {

void prepare_home_directory(process& proc, const record_store& store) {
  const auto& homes = store.records(record_kind::path);
  if (!homes.empty()) proc.prepare_home_directory(std::string(homes[0]));
}

}  // namespace

void check_list_writable(file_system& fs, process& proc, const record_store& store,
                         const std::string& file_name) {
  prepare_home_directory(proc, store);
  fs.check_replaceable(file_name);
}

void save_directory_list(file_system& fs, process& proc, const record_store& store,
                         const std::string& file_name) {
  prepare_home_directory(proc, store);
  auto writer = fs.replace_file(file_name);
  constexpr std::size_t chunk = std::size_t{1} << 20;
  std::string buffer;
  buffer.reserve(chunk + 4096);
  for (const std::string_view path : store.records(record_kind::directories)) {
    buffer += record_name;
    buffer += "(\"";
    append_escaped(buffer, path);
    buffer += "\")\r\n";
    if (buffer.size() >= chunk) {
      writer->write(buffer);
      buffer.clear();
    }
  }
  if (!buffer.empty()) writer->write(buffer);
  writer->finish();
}

}  // namespace leap
