// The window layer's text output: plain text with its line rules,
// formatted text, and the error report.
#include <algorithm>
#include <optional>
#include <string>

#include "error/run_error.h"
#include "window/display.h"
#include "window/window_layer.h"

namespace leap {

namespace {

constexpr int kTabWidth = 8;

// A decimal number at the start of `text`, capped so that no width overflows.
int take_number(std::string_view text, std::size_t& i) {
  int n = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    n = std::min(n * 10 + (text[i] - '0'), 1 << 20);
  }
  return n;
}

}  // namespace

// The %s conversion at the start of `format` ("%-65s", "%.10s"), or
// nullopt when it is not one.
std::optional<window_layer::string_spec> window_layer::parse_spec(std::string_view format) {
  string_spec spec;
  std::size_t i = 1;
  spec.left = i < format.size() && format[i] == '-';
  if (spec.left) ++i;
  spec.width = take_number(format, i);
  if (i < format.size() && format[i] == '.') spec.precision = take_number(format, ++i);
  if (i >= format.size() || format[i] != 's') return std::nullopt;
  spec.length = i + 1;
  return spec;
}

void window_layer::new_line(const area& a) {
  screen_cells& grid = cells();
  grid.cursor.col = a.left;
  if (grid.cursor.row + 1 < a.top + a.rows) {
    ++grid.cursor.row;
  } else {
    scroll_area(a, 1, 0);
  }
}

void window_layer::put_text(const area& a, std::string_view text) {
  while (!text.empty()) {
    switch (text.front()) {
      case '\n':
        new_line(a);
        break;
      case '\r':
        cells().cursor.col = a.left;
        break;
      case '\t':
        put_tab(a);
        break;
      default:
        text.remove_prefix(put_glyph(a, text));
        continue;
    }
    text.remove_prefix(1);
  }
}

// Blanks up to the next multiple of 8 columns, wrapping at the right edge.
void window_layer::put_tab(const area& a) {
  screen_cells& grid = cells();
  position& at = grid.cursor;
  const int stop = std::min(((at.col - a.left) / kTabWidth + 1) * kTabWidth, a.cols);
  while (at.col - a.left < stop) grid.put(at.row, at.col++, cell::blank(a.attr));
  if (at.col - a.left >= a.cols) new_line(a);
}

// Writes the character at the start of `text` at the cursor and returns its
// length in bytes. A character that fills the row moves the cursor to the
// next line at once (scrolling at the bottom); a wide one that does not fit
// at the end of a row goes whole to the next.
std::size_t window_layer::put_glyph(const area& a, std::string_view text) {
  screen_cells& grid = cells();
  position& at = grid.cursor;
  const glyph g = device_.next_glyph(text);
  if (g.width == 0) {
    if (at.col > a.left) {
      cell& before = grid.at(at.row, at.col - 1);
      (before.width == 0 ? grid.at(at.row, at.col - 2) : before).append(g.shown);
    }
    return g.length;
  }
  if (g.width > a.cols) return g.length;  // never fits this window
  if (at.col - a.left + g.width > a.cols) new_line(a);
  grid.put(at.row, at.col, cell::of(g.shown, g.width, a.attr));
  at.col += g.width;
  if (at.col - a.left >= a.cols) new_line(a);
  return g.length;
}

void window_layer::write_text(std::string_view text) {
  // The walk's progress line comes here once per directory: the terminal's
  // own screen takes it without asking the terminal for its size.
  if (windows_.empty() && device_.base_screen() == nullptr) {
    device_.write_inline(text);
    return;
  }
  const area a = current_area();
  if (a.rows == 0 || a.cols == 0) return;
  put_text(a, text);
}

void window_layer::append_formatted(std::string_view format,
                                    std::initializer_list<std::string_view> args, run_step step) {
  const std::string_view whole = format;
  auto next = args.begin();
  while (!format.empty()) {
    const std::size_t percent = std::min(format.find('%'), format.size());
    formatted_.append(format.substr(0, percent));
    format.remove_prefix(percent);
    if (format.empty()) break;
    const std::optional<string_spec> spec = parse_spec(format);
    if (format.starts_with("%%")) {
      formatted_ += '%';
      format.remove_prefix(2);
    } else if (!spec || next == args.end()) {
      // Not a conversion this layer knows, or no argument for it: the
      // text stands as written, so the fault shows on the screen.
      const std::size_t length = spec ? spec->length : 1;
      formatted_.append(format.substr(0, length));
      format.remove_prefix(length);
    } else {
      append_argument(*spec, *next++);
      format.remove_prefix(spec->length);
    }
  }
  if (next != args.end()) {
    throw run_error(error_number::format_argument_left,
                    "formatted write \"" + std::string(whole) +
                        "\" has no %-conversion for argument " +
                        std::to_string(next - args.begin() + 1),
                    step);
  }
}

void window_layer::append_argument(const string_spec& spec, std::string_view arg) {
  if (spec.precision >= 0) arg = arg.substr(0, cut_to_width(arg, spec.precision));
  const auto pad =
      static_cast<std::size_t>(std::max(0, spec.width - text_width_up_to(arg, spec.width)));
  if (!spec.left) formatted_.append(pad, ' ');
  formatted_ += arg;
  if (spec.left) formatted_.append(pad, ' ');
}

void window_layer::write_formatted(std::string_view format,
                                   std::initializer_list<std::string_view> args) {
  formatted_.clear();
  append_formatted(format, args, steps::write_formatted);
  write_text(formatted_);
}

bool window_layer::progress_line_due() {
  if (!windows_.empty() || device_.base_screen() != nullptr) return true;
  return device_.progress_line_due();
}

void window_layer::flush() { device_.flush(); }

void window_layer::write_error_report(std::string_view title, std::string_view message) {
  while (!windows_.empty()) close_window();
  std::string report;
  report.append(title).append("\n").append(message).append("\n");
  screen_cells* base = device_.base_screen();
  if (base == nullptr) {
    device_.write_report(report);
    return;
  }
  if (base->size.rows == 0 || base->size.cols == 0) return;
  base->cursor = {base->size.rows - 1, 0};
  put_text(current_area(), "\n" + report);
}

std::size_t window_layer::cut_to_width(std::string_view text, int limit) const {
  std::size_t bytes = 0;
  int width = 0;
  while (bytes < text.size()) {
    const glyph g = device_.next_glyph(text.substr(bytes));
    if (width + g.width > limit) break;
    width += g.width;
    bytes += g.length;
  }
  return bytes;
}

int window_layer::text_width_within(std::string_view text, int limit) const {
  return text_width(text.substr(0, cut_to_width(text, limit)));
}

int window_layer::text_width(std::string_view text) const {
  return text_width_up_to(text, 0x7fffffff);
}

int window_layer::text_width_up_to(std::string_view text, int limit) const {
  long long width = 0;
  while (!text.empty() && width < limit) {
    if (static_cast<unsigned char>(text.front()) < 0x80) {
      ++width;  // a byte below 0x80 is one cell on every display
      text.remove_prefix(1);
      continue;
    }
    const glyph g = device_.next_glyph(text);
    width += g.width;
    text.remove_prefix(g.length);
  }
  return static_cast<int>(std::min<long long>(width, limit));
}

}  // namespace leap
