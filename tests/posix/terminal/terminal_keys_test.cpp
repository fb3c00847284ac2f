// Terminal bytes to the PC's key codes, decoded from a buffer.
#include "posix/terminal/terminal_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "window/scan_codes.h"

namespace leap::posix {
namespace {

// Built on the first call and kept for the rest of the run; the const reference lets the rows
// share one table that none of them can change.
const key_table& table() {
  static const key_table t = builtin_key_table();
  return t;
}

TEST(TerminalKeysTest, DecodesTheKeyAtTheStartOfTheBuffer) {
  struct Case {
    const char* name;
    std::string input;
    // False stands for the wait being over: a lone Esc then goes from 0 bytes used and no codes to
    // 1 byte used and code 27.
    bool more_may_come;
    // Bytes taken from the front of the input; 0 leaves them all in place until more arrive.
    std::size_t used;
    // Empty with used above 0 means bytes dropped without a key: "\xC3z" loses only its first
    // byte, so the z can still be read as a key.
    std::vector<int> codes;
  };
  // The Ctrl-@ input gives its length because a string built from the bare literal would end at
  // the NUL.
  const Case cases[] = {
      {"letter", "ab", true, 1, {'a'}},
      {"Enter", "\r", true, 1, {13}},
      // One key of its own, never the first half of the next.
      {"Ctrl-@ is the PC's Ctrl-2", std::string("\0D", 2), true, 1, {0, scan_code::ctrl_2}},
      {"the Backspace key", "\x7f", true, 1, {8}},
      {"the other erase byte", "\x08", true, 1, {127}},
      {"cursor key", "\x1b[Ax", true, 3, {0, scan_code::up}},
      {"application cursor key", "\x1bOA", true, 3, {0, scan_code::up}},
      {"F10", "\x1b[21~", true, 5, {0, scan_code::f10}},
      {"Ctrl-F10", "\x1b[21;5~", true, 7, {0, scan_code::ctrl_f10}},
      {"Shift-F3", "\x1b[1;2R", true, 6, {0, scan_code::shift_f1 + 2}},
      {"Linux console F1", "\x1b[[A", true, 4, {0, scan_code::f1}},
      {"rxvt Ctrl-Left", "\x1bOd", true, 3, {0, scan_code::ctrl_left}},
      {"lone Esc waits", "\x1b", true, 0, {}},
      {"lone Esc after the wait", "\x1b", false, 1, {27}},
      {"Esc Esc", "\x1b\x1b", true, 1, {27}},
      {"part of a sequence waits", "\x1b[2", true, 0, {}},
      {"part of a sequence after the wait", "\x1b[2", false, 3, {0, 0}},
      {"unknown sequence is a key without code", "\x1b[99~x", true, 5, {0, 0}},
      {"Alt-x", "\x1bx", true, 2, {0, 0}},
      {"two-byte character", "\xC3\xA9z", true, 2, {0xC3, 0xA9}},
      {"four-byte character", "\xF0\x9F\x98\x80", true, 4, {0xF0, 0x9F, 0x98, 0x80}},
      {"part of a character waits", "\xE6\x97", true, 0, {}},
      {"part of a character is dropped after the wait", "\xE6\x97", false, 1, {}},
      {"malformed character is dropped", "\xC3z", true, 1, {}},
      {"stray continuation byte is dropped", "\x80z", true, 1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const decoded_key k = decode_key(c.input, table(), c.more_may_come);
    // Both results are needed, since waiting and dropping each leave codes empty and differ only
    // in used.
    EXPECT_EQ(k.used, c.used);
    EXPECT_EQ(k.codes, c.codes);
  }
}

TEST(TerminalKeysTest, TerminfoAddsTheTerminalsOwnSequences) {
  // xterm's terminfo: Backspace sends DEL, Shift-F1 is kf13.
  const key_table t = load_key_table("xterm-256color", -1);
  EXPECT_EQ(t.erase, 0x7f);
  // The parentheses around the vector keep the macro from splitting its argument at the comma
  // inside the braces.
  EXPECT_EQ(decode_key("\x1b[1;2P", t, true).codes, (std::vector<int>{0, scan_code::shift_f1}));
  EXPECT_EQ(decode_key("\x1bOH", t, true).codes, (std::vector<int>{0, scan_code::home}));
  // A terminal without an entry still gets the common forms.
  const key_table unknown = load_key_table("no-such-terminal", -1);
  EXPECT_EQ(decode_key("\x1b[B", unknown, true).codes, (std::vector<int>{0, scan_code::down}));
}

}  // namespace
}  // namespace leap::posix
