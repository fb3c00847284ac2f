#include "run/dispatch_command.h"

#include <optional>

#include "list/directory_list.h"
#include "run/scan_tree.h"
#include "run/split_token.h"
#include "text/matching.h"

namespace leap {

namespace {

constexpr std::string_view rescan_option = "/RR";

struct run {
  platform& p;
  record_store& store;
  std::string_view command_line;
  // What the alternative that applied did, for the hints.
  mutable bool walked = false;
  mutable bool rescan_inside_word = false;

  // The current drive is asked for afresh by each step that needs it.
  drive_info drive() const { return p.fs.current_drive(); }
  std::string list_file() const { return list_file_name(store, drive().list_name); }

  void full_rescan() const {
    const drive_info d = drive();
    store.append_record(record_kind::directories, d.root);
    scan_tree(p, store, d.designator);
    walked = true;
  }
  void save() const { save_directory_list(p.fs, p.proc, store, list_file()); }
  // A walk that ends in a save: a list file that cannot be written is found
  // before the walk, where the platform can tell.
  void full_rescan_and_save() const {
    check_list_writable(p.fs, p.proc, store, list_file());
    full_rescan();
    save();
  }
  void load() const { load_directory_list(p.fs, store, list_file()); }
};

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// Whether some "/RR" of the line stands as a word of its own, between
// blanks or the line's ends; the others are inside a word ("LIB/RRDTOOL").
bool rescan_stands_as_word(std::string_view line) {
  for (std::size_t at = line.find(rescan_option); at != std::string_view::npos;
       at = line.find(rescan_option, at + 1)) {
    const std::size_t end = at + rescan_option.size();
    if ((at == 0 || is_blank(line[at - 1])) && (end == line.size() || is_blank(line[end]))) {
      return true;
    }
  }
  return false;
}

// Each alternative that applies gives the search text as the part of the
// command line it is (a view into it): the dispatch cuts the text out of
// the line and never changes it.
using alternative = std::optional<std::string_view> (*)(const run&);

// No argument on floppy drive A or B: walked afresh, its list not written.
std::optional<std::string_view> walk_floppy_a(const run& r) {
  if (!r.command_line.empty() || r.drive().letter != 'A') return std::nullopt;
  r.full_rescan();
  return "";
}

std::optional<std::string_view> walk_floppy_b(const run& r) {
  if (!r.command_line.empty() || r.drive().letter != 'B') return std::nullopt;
  r.full_rescan();
  return "";
}

// No argument, and the drive has its list: load it.
std::optional<std::string_view> load_existing_list(const run& r) {
  if (!r.command_line.empty() || !r.p.fs.file_exists(r.list_file())) return std::nullopt;
  r.load();
  return "";
}

// No argument, and no list yet: walk and save.
std::optional<std::string_view> first_walk(const run& r) {
  if (!r.command_line.empty()) return std::nullopt;
  r.full_rescan_and_save();
  return "";
}

// "/RR" alone: walk and save.
std::optional<std::string_view> rescan_only(const run& r) {
  if (r.command_line != rescan_option) return std::nullopt;
  r.full_rescan_and_save();
  return "";
}

// "/RR" first: walk and save; the search text is what follows the character
// after the option (normally a blank), whatever that character is.
std::optional<std::string_view> rescan_then_text(const run& r) {
  if (r.command_line.size() < 4 || !r.command_line.starts_with(rescan_option)) return std::nullopt;
  r.full_rescan_and_save();
  r.rescan_inside_word = !rescan_stands_as_word(r.command_line);
  const std::string_view after = r.command_line.substr(rescan_option.size());
  return after.substr(r.p.chars.character_length(after));
}

// A first token, and "/RR" somewhere after it: walk and save; the token is
// the search text.
std::optional<std::string_view> text_then_rescan(const run& r) {
  const auto split = split_token(r.command_line, r.p.chars);
  if (!split || !find_text(split->rest, rescan_option)) return std::nullopt;
  r.full_rescan_and_save();
  r.rescan_inside_word = !rescan_stands_as_word(r.command_line);
  return split->token;
}

// Anything else is the search text, looked for in the drive's list, which
// must exist. The chooser reads only the stored directories that match a
// search text, so only those are kept, as the matches the chooser offers.
std::optional<std::string_view> load_list(const run& r) {
  look_up_in_list(r.p, r.store, r.command_line);
  return r.command_line;
}

constexpr alternative alternatives[] = {
    walk_floppy_a, walk_floppy_b,    load_existing_list, first_walk,
    rescan_only,   rescan_then_text, text_then_rescan,   load_list,
};

}  // namespace

std::string look_up_in_list(platform& p, record_store& store, std::string_view search_text) {
  const run r{p, store, search_text};
  const matcher needed(p.chars, search_text);
  load_matches(p.fs, store, r.list_file(), needed);
  return std::string(search_text);
}

dispatched dispatch_command(platform& p, record_store& store, std::string_view command_line) {
  const run r{p, store, command_line};
  for (const alternative a : alternatives) {
    const std::optional<std::string_view> search_text = a(r);
    if (!search_text) continue;
    const std::size_t start =
        search_text->empty() ? 0
                             : static_cast<std::size_t>(search_text->data() - command_line.data());
    return {.search_text = std::string(*search_text),
            .text_start = start,
            .walked = r.walked,
            .rescan_inside_word = r.rescan_inside_word};
  }
  return {};  // not reached: the last alternative always applies
}

}  // namespace leap
