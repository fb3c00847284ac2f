#include "leap/directory_list.h"

#include <algorithm>

#include "platform/run_error.h"

namespace leap {

namespace {

constexpr std::string_view record_name = "directories";

// Where a line's parse stopped, for the error message.
[[noreturn]] void syntax_error(int number, const std::string& file_name, std::size_t line_number,
                               const std::string& what) {
  throw run_error(number, "malformed line " + std::to_string(line_number) + " in the list file " +
                              file_name + ": " + what);
}

// Parses one line (carriage returns already dropped) into `path`; returns
// the error number, or 0 for a good line, and what was wrong.
int parse_line(std::string_view line, std::string& path, const char*& what) {
  const auto name_end = line.find_first_of("(),]");
  const auto name = line.substr(0, std::min(name_end, line.size()));
  if (name != record_name) {
    what = "the record name is not \"directories\"";
    return error_number::bad_record_name;
  }
  std::size_t at = name.size();
  if (at >= line.size() || line[at] != '(') {
    what = "no \"(\" after the record name";
    return error_number::no_opening_parenthesis;
  }
  ++at;
  if (at >= line.size() || line[at] != '"') {
    what = "no double quote where the path should begin";
    return error_number::no_opening_quote;
  }
  ++at;
  path.clear();
  for (;;) {
    if (at >= line.size()) {
      // The string reached the end of its line unclosed; nothing beyond the
      // line is read.
      what = "the path has no closing double quote";
      return error_number::no_closing_parenthesis;
    }
    const char c = line[at++];
    if (c == '"') break;
    if (c == '\\' && at < line.size()) {
      const char next = line[at];
      if (next == 'n') {
        path.push_back('\n'), ++at;
        continue;
      }
      if (next == 'r') {
        path.push_back('\r'), ++at;
        continue;
      }
      if (next == '\\' || next == '"') {
        path.push_back(next), ++at;
        continue;
      }
    }
    // A backslash before any other byte stands for itself.
    path.push_back(c);
  }
  if (at >= line.size() || line[at] != ')') {
    what = "no \")\" after the path";
    return error_number::no_closing_parenthesis;
  }
  return 0;  // whatever follows the ")" is ignored
}

void append_escaped(std::string& out, std::string_view path) {
  for (const char c : path) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '"':
        out += "\\\"";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        // The loader drops bare carriage returns, so one in a name is escaped.
        out += "\\r";
        break;
      default:
        out.push_back(c);
    }
  }
}

}  // namespace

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
  std::string path;
  std::size_t line_number = 0;
  while (!rest.empty()) {
    const auto lf = rest.find('\n');
    std::string_view line = rest.substr(0, lf);
    rest = lf == std::string_view::npos ? std::string_view{} : rest.substr(lf + 1);
    ++line_number;
    if (line.find('\r') != std::string_view::npos) {
      without_cr.assign(line);
      std::erase(without_cr, '\r');
      line = without_cr;
    }
    const char* what = "";
    if (const int error = parse_line(line, path, what); error != 0) {
      syntax_error(error, file_name, line_number, what);
    }
    store.append_record(record_kind::directories, path);
  }
}

void save_directory_list(file_system& fs, process& proc, const record_store& store,
                         const std::string& file_name) {
  const auto& homes = store.records(record_kind::path);
  if (!homes.empty()) proc.prepare_home_directory(std::string(homes[0]));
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
