// The walk of a drive on the simulated PC: MS-DOS's directory search with its
// attribute filter, the records in pre-order, and the progress line.
#include "run/scan_tree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "error/run_error.h"
#include "list/record_store.h"
#include "support/errors/expect_run_error.h"
#include "support/pc/simulated_pc.h"
#include "text/utf8_charset.h"
#include "window/window_layer.h"

namespace leap {
namespace {

std::vector<std::string> directories(const record_store& store) {
  const text_arena& records = store.records(record_kind::directories);
  return {records.begin(), records.end()};
}

TEST(ScanTree, StoresEveryDirectoryInPreOrderAndDirectoryOrder) {
  pc::simulated_pc pc;
  pc.dos.add_directory("C:\\UTIL");
  pc.dos.add_file("C:\\AUTOEXEC.BAT");
  pc.dos.add_directory("C:\\DOS");
  pc.dos.add_directory("C:\\UTIL\\EDIT");
  pc.dos.add_file("C:\\UTIL\\EDIT\\EDIT.EXE");
  pc.dos.add_directory("C:\\UTIL\\ARC");
  pc.dos.add_directory("C:\\UTIL\\EDIT\\MACROS");
  record_store store;
  scan_tree(pc.p, store, "C:");
  // Siblings as the directory lists them (UTIL before DOS), each subtree
  // before the next sibling.
  EXPECT_EQ(directories(store),
            (std::vector<std::string>{"C:\\UTIL", "C:\\UTIL\\EDIT", "C:\\UTIL\\EDIT\\MACROS",
                                      "C:\\UTIL\\ARC", "C:\\DOS"}));
}

TEST(ScanTree, KeepsHiddenAndSystemDirectoriesAndPassesOverTheRest) {
  pc::simulated_pc pc;
  pc.dos.add_volume_label('C', "DISK1");
  pc.dos.add_directory("C:\\DOS");
  pc.dos.add_directory("C:\\SECRET", pc::attr::directory | pc::attr::hidden);
  pc.dos.add_directory("C:\\SYS", pc::attr::directory | pc::attr::system | pc::attr::read_only);
  pc.dos.add_file("C:\\IO.SYS", {}, pc::attr::hidden | pc::attr::system);
  pc.dos.add_file("C:\\COMMAND.COM");
  pc.dos.add_directory("C:\\SECRET\\INNER");
  record_store store;
  scan_tree(pc.p, store, "C:");
  EXPECT_EQ(directories(store),
            (std::vector<std::string>{"C:\\DOS", "C:\\SECRET", "C:\\SECRET\\INNER", "C:\\SYS"}));
}

TEST(ScanTree, StoresNamesInUpperCaseAndNeverTheDotEntries) {
  pc::simulated_pc pc;
  pc.dos.set_current_directory("D:\\");
  pc.dos.add_directory("D:\\games");
  pc.dos.add_directory("D:\\games\\\x84rger");  // "ärger": 84h upper-cases to 8Eh
  record_store store;
  scan_tree(pc.p, store, "D:");
  EXPECT_EQ(directories(store), (std::vector<std::string>{"D:\\GAMES", "D:\\GAMES\\\x8ERGER"}));
}

// Eight levels of seven letters below C:\; returns the deepest path, 66
// characters long.
std::string add_deep_chain(pc::simulated_pc& pc) {
  std::string path = "C:";
  for (char letter = 'A'; letter < 'I'; ++letter) {
    path += "\\" + std::string(7, letter);
    pc.dos.add_directory(path);
  }
  return path;
}

TEST(ScanTree, WritesTheProgressLineAfterEachRecord) {
  pc::simulated_pc pc;
  pc.display.put(0, 0, std::string(80, 'x'));
  const std::string path = add_deep_chain(pc);
  pc.dos.add_directory("C:\\Z");
  record_store store;
  scan_tree(pc.p, store, "C:");
  ASSERT_EQ(path.size(), 66u);
  // The last line, C:\Z padded to 65 columns, covers the start of the one
  // before it, which was written whole.
  EXPECT_EQ(pc.display.row_text(0),
            "Searching.." + std::string("C:\\Z").append(61, ' ') + path.substr(65) + "xxx");
  EXPECT_EQ(pc.display.cursor(), (position{0, 0}));
}

TEST(ScanTree, WritesAPathLongerThanTheFieldWhole) {
  pc::simulated_pc pc;
  pc.display.put(0, 0, std::string(80, 'x'));
  const std::string path = add_deep_chain(pc);
  record_store store;
  scan_tree(pc.p, store, "C:");
  EXPECT_EQ(pc.display.row_text(0), "Searching.." + path + "xxx");
  EXPECT_EQ(pc.display.cursor(), (position{0, 0}));
}

// A terminal's screen under the PC's walk: nothing to read back, text
// written inline, and a progress line due only at every third directory,
// as a terminal that sends one every few milliseconds has it.
class coalescing_display final : public pc::sim_display {
 public:
  screen_cells* base_screen() override { return nullptr; }
  void write_inline(std::string_view text) override { written.emplace_back(text); }
  bool progress_line_due() override { return asked++ % 3 == 0; }

  std::vector<std::string> written;
  int asked = 0;
};

TEST(ScanTree, MakesOnlyTheProgressLinesThatAreDueAndTheLastOne) {
  pc::dos_system dos;
  pc::cp437_charset chars;
  coalescing_display device;
  window_layer screen{device};
  platform p{dos, dos, chars, screen};
  for (const char* dir : {"C:\\A", "C:\\B", "C:\\C", "C:\\D", "C:\\E"}) dos.add_directory(dir);
  record_store store;
  scan_tree(p, store, "C:");
  EXPECT_EQ(directories(store),
            (std::vector<std::string>{"C:\\A", "C:\\B", "C:\\C", "C:\\D", "C:\\E"}));
  const auto line = [](const std::string& path) {
    return "Searching.." + path + std::string(65 - path.size(), ' ') + "\r";
  };
  // A and D were due; E, the last, is written when the walk ends.
  EXPECT_EQ(device.written,
            (std::vector<std::string>{line("C:\\A"), line("C:\\D"), line("C:\\E")}));
}

// "Searching.." and the path take 11 + length columns. Text wraps at the
// right edge as soon as a row is full, so a line of exactly 80 columns, or
// longer, leaves the cursor on the next row, where the carriage return keeps
// it and the next progress line goes: the full rows stay on the screen.
TEST(ScanTree, ProgressLinesOfTheScreenWidthAndLongerWrap) {
  struct row {
    const char* name;
    std::size_t path_length;  // of the first directory; C:\Z follows it
    int start_row;            // where the cursor is when the walk begins, on a row of x
    int first_row;            // of the rows expected, blanks cut at the end
    std::vector<std::string> rows;
    position cursor;
  };
  const auto line = [](std::size_t n) { return "Searching..C:\\" + std::string(n - 3, 'D'); };
  const std::string z = "Searching..C:\\Z";
  const row rows[] = {
      {"65 characters: 76 columns", 65, 10, 10, {z + std::string(61, ' ') + "xxxx"}, {10, 0}},
      {"69 characters: exactly 80 columns", 69, 10, 10, {line(69), z}, {11, 0}},
      {"69 characters on the bottom row", 69, 24, 23, {line(69), z}, {24, 0}},  // scrolled
      {"75 characters: 86 columns", 75, 10, 10, {line(75).substr(0, 80), z}, {11, 0}},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    pc::simulated_pc pc;
    pc.display.put(r.start_row, 0, std::string(80, 'x'));
    pc.display.screen().cursor = {r.start_row, 0};
    pc.dos.add_directory("C:\\" + std::string(r.path_length - 3, 'D'));
    pc.dos.add_directory("C:\\Z");
    record_store store;
    scan_tree(pc.p, store, "C:");
    for (std::size_t i = 0; i < r.rows.size(); ++i) {
      std::string shown = pc.display.row_text(r.first_row + static_cast<int>(i));
      shown.erase(shown.find_last_not_of(' ') + 1);
      EXPECT_EQ(shown, r.rows[i]) << "row " << r.first_row + static_cast<int>(i);
    }
    EXPECT_EQ(pc.display.cursor(), r.cursor);
  }
}

TEST(ScanTree, FindsNothingOnAnEmptyDriveAndWritesNothing) {
  pc::simulated_pc pc;
  pc.dos.add_file("C:\\COMMAND.COM");
  pc.dos.add_volume_label('C', "EMPTY");
  pc.display.put(0, 0, "before");
  record_store store;
  scan_tree(pc.p, store, "C:");
  EXPECT_TRUE(directories(store).empty());
  EXPECT_EQ(pc.display.text_at(0, 0, 7), "before ");
  EXPECT_EQ(pc.display.cursor(), (position{0, 0}));
}

TEST(ScanTree, EndsWithTheSearchErrorAndKeepsTheRecordsSoFar) {
  struct row {
    int dos_code;
    int error;
  };
  for (const row r : {row{3, error_number::path_not_found}, row{5, error_number::access_denied}}) {
    SCOPED_TRACE(r.dos_code);
    pc::simulated_pc pc;
    pc.dos.add_directory("C:\\DOS");
    pc.dos.add_directory("C:\\UTIL");
    pc.dos.add_directory("C:\\UTIL\\EDIT");
    pc.dos.add_directory("C:\\WORK");
    pc.dos.fail(pc::dos_system::call::search, "C:\\UTIL", r.dos_code);
    record_store store;
    test_support::expect_run_error(r.error, [&] { scan_tree(pc.p, store, "C:"); }, {"C:\\UTIL"});
    // UTIL's record and progress line came before its search failed.
    EXPECT_EQ(directories(store), (std::vector<std::string>{"C:\\DOS", "C:\\UTIL"}));
    EXPECT_TRUE(pc.display.row_text(0).starts_with("Searching..C:\\UTIL "));
  }
}

// Where the system cannot make a path that long current, the directory is
// neither stored nor walked, and one hint at the end counts what was left out
// and names the first, in walk order. (The PC itself sets no such limit.)
TEST(ScanTree, LeavesOutPathsBeyondTheSystemsLimitAndSaysSoOnce) {
  pc::simulated_pc pc;
  pc.dos.longest_path_for_tests = 12;
  for (const char* d : {"C:\\UTIL", "C:\\UTIL\\EDIT", "C:\\UTIL\\EDIT\\MACROS",
                        "C:\\UTIL\\LONGNAME", "C:\\UTIL\\LONGNAME\\X", "C:\\DOS", "C:\\DOS\\NEW",
                        "C:\\DOS\\NEW\\N", "C:\\DOS\\NEW\\N\\M"}) {
    pc.dos.add_directory(d);
  }
  record_store store;
  scan_tree(pc.p, store, "C:");
  EXPECT_EQ(directories(store), (std::vector<std::string>{"C:\\UTIL", "C:\\UTIL\\EDIT", "C:\\DOS",
                                                          "C:\\DOS\\NEW", "C:\\DOS\\NEW\\N"}));
  ASSERT_EQ(pc.dos.hints.size(), 1u);
  const std::string& hint = pc.dos.hints[0];
  EXPECT_NE(hint.find("3 directories"), std::string::npos) << hint;
  EXPECT_NE(hint.find("12 bytes"), std::string::npos) << hint;
  EXPECT_TRUE(hint.ends_with("C:\\UTIL\\EDIT\\MACROS")) << hint;

  pc::simulated_pc unlimited;
  for (const char* d : {"C:\\UTIL", "C:\\UTIL\\EDIT", "C:\\UTIL\\EDIT\\MACROS"}) {
    unlimited.dos.add_directory(d);
  }
  record_store all;
  scan_tree(unlimited.p, all, "C:");
  EXPECT_EQ(directories(all).size(), 3u);
  EXPECT_TRUE(unlimited.dos.hints.empty());
}

// The line stays short however long the path: its first and last 30
// characters, cut between characters, and nothing of it able to drive a
// terminal (on a real system, whose names are UTF-8).
TEST(ScanTree, TheLineOfWhatWasLeftOutShowsALongPathByItsStartAndEnd) {
  pc::simulated_pc pc;
  pc.dos.longest_path_for_tests = 4095;
  const utf8_charset utf8;
  platform real{pc.p.proc, pc.p.fs, utf8, pc.p.screen};
  std::string path = "/\xC3\xA9t\xC3\xA9/";  // "/été/"
  for (int i = 0; i < 2000; ++i) path += "d/";
  path += "\x1b[2J\xE2\x80\xA6\n\xC2\x9B";
  report_left_out(real, {3, path});
  ASSERT_EQ(pc.dos.hints.size(), 1u);
  std::string pairs;  // "d/" eleven times
  for (int i = 0; i < 11; ++i) pairs += "d/";
  EXPECT_EQ(pc.dos.hints[0],
            "leap: left out 3 directories, paths over 4095 bytes; the first: "
            "/\xC3\xA9t\xC3\xA9/" +
                pairs + "d/d..." + "/" + pairs + "?[2J\xE2\x80\xA6??");
}

}  // namespace
}  // namespace leap
