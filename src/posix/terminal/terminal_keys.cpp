#include "posix/terminal/terminal_keys.h"

#include <algorithm>

#include "text/utf8.h"
#include "window/scan_codes.h"
#include "window/utf8_glyphs.h"

// Last: terminfo's header defines macros with common names (columns, lines).
#include <curses.h>
#include <term.h>

namespace leap::posix {

namespace {

constexpr char kEsc = '\x1b';
constexpr int kBackspace = 8;
constexpr int kCtrlBackspace = 127;

struct named_key {
  const char* capability;
  int scan;
};

// terminfo names. kf13-kf22 are Shift-F1 to Shift-F10 and kf25-kf34
// Ctrl-F1 to Ctrl-F10, as xterm numbers them (12 keys per modifier).
constexpr named_key kCapabilities[] = {
    {"kcuu1", scan_code::up},
    {"kcud1", scan_code::down},
    {"kcub1", scan_code::left},
    {"kcuf1", scan_code::right},
    {"khome", scan_code::home},
    {"kend", scan_code::end},
    {"kpp", scan_code::page_up},
    {"knp", scan_code::page_down},
    {"kich1", scan_code::insert},
    {"kdch1", scan_code::del},
    {"kcbt", scan_code::shift_tab},
    {"kLFT5", scan_code::ctrl_left},
    {"kRIT5", scan_code::ctrl_right},
    {"kHOM5", scan_code::ctrl_home},
    {"kEND5", scan_code::ctrl_end},
    {"kPRV5", scan_code::ctrl_page_up},
    {"kNXT5", scan_code::ctrl_page_down},
    {"kf1", scan_code::f1},
    {"kf2", scan_code::f1 + 1},
    {"kf3", scan_code::f1 + 2},
    {"kf4", scan_code::f1 + 3},
    {"kf5", scan_code::f1 + 4},
    {"kf6", scan_code::f1 + 5},
    {"kf7", scan_code::f1 + 6},
    {"kf8", scan_code::f1 + 7},
    {"kf9", scan_code::f1 + 8},
    {"kf10", scan_code::f1 + 9},
    {"kf13", scan_code::shift_f1},
    {"kf14", scan_code::shift_f1 + 1},
    {"kf15", scan_code::shift_f1 + 2},
    {"kf16", scan_code::shift_f1 + 3},
    {"kf17", scan_code::shift_f1 + 4},
    {"kf18", scan_code::shift_f1 + 5},
    {"kf19", scan_code::shift_f1 + 6},
    {"kf20", scan_code::shift_f1 + 7},
    {"kf21", scan_code::shift_f1 + 8},
    {"kf22", scan_code::shift_f1 + 9},
    {"kf25", scan_code::ctrl_f1},
    {"kf26", scan_code::ctrl_f1 + 1},
    {"kf27", scan_code::ctrl_f1 + 2},
    {"kf28", scan_code::ctrl_f1 + 3},
    {"kf29", scan_code::ctrl_f1 + 4},
    {"kf30", scan_code::ctrl_f1 + 5},
    {"kf31", scan_code::ctrl_f1 + 6},
    {"kf32", scan_code::ctrl_f1 + 7},
    {"kf33", scan_code::ctrl_f1 + 8},
    {"kf34", scan_code::ctrl_f1 + 9},
};

// A string capability of the terminal set up, or nullptr where it has none:
// tigetstr gives nullptr for one absent or cancelled, (char*)-1 for a name
// that is no string capability.
const char* capability_value(const char* capability) {
  const char* value = tigetstr(capability);
  return value == reinterpret_cast<char*>(-1) ? nullptr : value;
}

void add(key_table& table, std::string bytes, int scan) {
  if (bytes.size() < 2 || bytes[0] != kEsc) return;
  const auto same = [&](const key_sequence& s) { return s.bytes == bytes; };
  if (std::none_of(table.sequences.begin(), table.sequences.end(), same)) {
    table.sequences.push_back({std::move(bytes), scan});
  }
}

// A key given in its cursor-key form (ESC O x) also arrives in the other
// form (ESC [ x), depending on whether the terminal is in application mode.
void add_both_forms(key_table& table, const std::string& bytes, int scan) {
  add(table, bytes, scan);
  if (bytes.size() == 3 && (bytes[1] == 'O' || bytes[1] == '[')) {
    add(table, std::string{kEsc, bytes[1] == 'O' ? '[' : 'O', bytes[2]}, scan);
  }
}

void add_builtin(key_table& table) {
  const std::string csi = "\x1b[";
  const std::pair<char, int> kFinal[] = {{'A', scan_code::up},    {'B', scan_code::down},
                                         {'C', scan_code::right}, {'D', scan_code::left},
                                         {'H', scan_code::home},  {'F', scan_code::end}};
  for (auto [final, scan] : kFinal) add_both_forms(table, csi + final, scan);
  const std::pair<int, int> kTilde[] = {{1, scan_code::home},    {2, scan_code::insert},
                                        {3, scan_code::del},     {4, scan_code::end},
                                        {5, scan_code::page_up}, {6, scan_code::page_down},
                                        {7, scan_code::home},    {8, scan_code::end}};
  for (auto [number, scan] : kTilde) add(table, csi + std::to_string(number) + "~", scan);
  add(table, csi + "Z", scan_code::shift_tab);

  // F1-F10: SS3 P-S (xterm), CSI 11~-14~ (rxvt), CSI [A-[E (Linux console),
  // CSI 15~, 17~-21~ for F5-F10; with xterm's modifier 2 (Shift) and 5
  // (Ctrl).
  const int kTildeNumber[] = {11, 12, 13, 14, 15, 17, 18, 19, 20, 21};
  for (int f = 0; f < 10; ++f) {
    const int scan = scan_code::f1 + f;
    add(table, csi + std::to_string(kTildeNumber[f]) + "~", scan);
    for (auto [modifier, offset] : {std::pair{2, scan_code::shift_f1 - scan_code::f1},
                                    {5, scan_code::ctrl_f1 - scan_code::f1}}) {
      const std::string m = ";" + std::to_string(modifier);
      if (f < 4) {
        add(table, csi + "1" + m + static_cast<char>('P' + f), scan + offset);
      } else {
        add(table, csi + std::to_string(kTildeNumber[f]) + m + "~", scan + offset);
      }
    }
    if (f < 4) add(table, std::string("\x1bO") + static_cast<char>('P' + f), scan);
    if (f < 5) add(table, csi + "[" + static_cast<char>('A' + f), scan);
  }
  // Ctrl with the cursor keys: xterm (CSI 1;5 x), rxvt (ESC O a-d, CSI 5^).
  const std::pair<char, int> kCtrlFinal[] = {{'D', scan_code::ctrl_left},
                                             {'C', scan_code::ctrl_right},
                                             {'H', scan_code::ctrl_home},
                                             {'F', scan_code::ctrl_end}};
  for (auto [final, scan] : kCtrlFinal) add(table, csi + "1;5" + final, scan);
  add(table, csi + "5;5~", scan_code::ctrl_page_up);
  add(table, csi + "6;5~", scan_code::ctrl_page_down);
  add(table, "\x1bOd", scan_code::ctrl_left);
  add(table, "\x1bOc", scan_code::ctrl_right);
  add(table, csi + "5^", scan_code::ctrl_page_up);
  add(table, csi + "6^", scan_code::ctrl_page_down);
  add(table, csi + "7^", scan_code::ctrl_home);
  add(table, csi + "8^", scan_code::ctrl_end);
}

void add_terminfo(key_table& table, const char* term, int fd) {
  int error = 0;
  if (term == nullptr || setupterm(term, fd, &error) != OK) return;
  for (const named_key& k : kCapabilities) {
    const char* value = capability_value(k.capability);
    if (value != nullptr) add_both_forms(table, value, k.scan);
  }
  const char* backspace = capability_value("kbs");
  if (backspace != nullptr && std::string_view(backspace).size() == 1) {
    table.erase = static_cast<unsigned char>(backspace[0]);
  }
}

// The length of a CSI (ESC [ params final) or SS3 (ESC O x) sequence at the
// start of `input`, 0 when incomplete.
std::size_t control_sequence_length(std::string_view input) {
  if (input[1] == 'O') return input.size() >= 3 ? 3 : 0;
  for (std::size_t i = 2; i < input.size(); ++i) {
    const auto c = static_cast<unsigned char>(input[i]);
    if (c >= 0x40 && c <= 0x7e) return i + 1;
    if (c < 0x20 || c > 0x3f) return i;  // not a sequence after all: stop before the stray byte
  }
  return 0;
}

decoded_key decode_escape(std::string_view input, const key_table& table, bool more_may_come) {
  bool may_grow = false;
  const key_sequence* best = nullptr;
  for (const key_sequence& s : table.sequences) {
    if (input.starts_with(s.bytes)) {
      if (best == nullptr || s.bytes.size() > best->bytes.size()) best = &s;
    } else if (s.bytes.starts_with(input)) {
      may_grow = true;
    }
  }
  if (may_grow && more_may_come) return {};
  if (best != nullptr) return {best->bytes.size(), {0, best->scan}};
  if (input.size() == 1) return {1, {27}};
  if (input[1] == '[' || input[1] == 'O') {
    const std::size_t length = control_sequence_length(input);
    if (length == 0 && more_may_come) return {};
    // A key this table does not know: a key without a character code.
    return {length == 0 ? input.size() : length, {0, 0}};
  }
  if (input[1] == kEsc) return {1, {27}};
  return {2, {0, 0}};  // Alt with a key: no character code, as on the PC
}

}  // namespace

std::string terminfo_string(const char* capability, std::string_view fallback) {
  if (cur_term == nullptr) return std::string(fallback);
  const char* value = capability_value(capability);
  return value != nullptr ? std::string(value) : std::string(fallback);
}

bool terminal_moves_cursor(const char* term) {
  if (term != nullptr && std::string_view(term) == "dumb") return false;
  if (cur_term == nullptr) return true;
  return capability_value("cup") != nullptr;
}

key_table builtin_key_table() {
  key_table table;
  add_builtin(table);
  return table;
}

key_table load_key_table(const char* term, int fd) {
  key_table table;
  add_terminfo(table, term, fd);
  add_builtin(table);
  return table;
}

decoded_key decode_key(std::string_view input, const key_table& table, bool more_may_come) {
  const auto lead = static_cast<unsigned char>(input.front());
  if (lead == static_cast<unsigned char>(kEsc)) return decode_escape(input, table, more_may_come);
  // The NUL byte (Ctrl-@, Ctrl-Space) is a key of its own, the PC's Ctrl-2;
  // passed on as a bare 0 it would make the next key's byte a scan code.
  if (lead == 0) return {1, {0, scan_code::ctrl_2}};
  if (lead == table.erase) return {1, {kBackspace}};
  if (lead == 0x08 || lead == 0x7f) return {1, {kCtrlBackspace}};  // the other erase byte
  if (lead < 0x80) return {1, {lead}};

  const int length = utf8_lead_length(lead);
  if (length == 1) return {1, {}};  // a stray byte that begins no character
  const glyph g = utf8_next_glyph(input);
  if (static_cast<int>(g.length) == length) {
    decoded_key k{g.length, {}};
    for (int i = 0; i < length; ++i) k.codes.push_back(static_cast<unsigned char>(input[i]));
    return k;
  }
  const bool truncated = static_cast<int>(input.size()) < length;
  if (truncated && more_may_come) return {};
  return {1, {}};  // malformed: dropped, the bytes after it are keys of their own
}

}  // namespace leap::posix
