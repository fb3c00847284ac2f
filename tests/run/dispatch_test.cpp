// The choice between loading the drive's list and walking the drive, and the
// search text that results, on the simulated PC.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "error/run_error.h"
#include "run/dispatch_command.h"
#include "run/split_token.h"
#include "support/errors/expect_run_error.h"
#include "support/pc/simulated_pc.h"
#include "text/utf8_charset.h"

namespace leap {
namespace {

bool logged(const pc::dos_system& dos, const std::string& line) {
  const auto& log = dos.log();
  return std::find(log.begin(), log.end(), line) != log.end();
}

TEST(Dispatch, TakesTheFirstAlternativeThatApplies) {
  enum effect { load, walk, walk_and_save };
  struct row {
    const char* command_line;
    char drive;
    bool list_present;
    effect expected;
    const char* search_text;
  };
  const row rows[] = {
      {"", 'C', true, load, ""},
      {"", 'C', false, walk_and_save, ""},
      {"", 'A', true, walk, ""},
      {"", 'B', false, walk, ""},
      {"/RR", 'C', true, walk_and_save, ""},
      {"/RR", 'A', false, walk_and_save, ""},
      {"/RR DOS", 'C', true, walk_and_save, "DOS"},
      {"/RRDOS", 'C', true, walk_and_save, "OS"},
      {"/RRX", 'C', true, walk_and_save, ""},
      {"/RR ", 'C', true, walk_and_save, ""},          // the trailing blank is the dropped one
      {"/RR  DOS", 'C', true, walk_and_save, " DOS"},  // only one blank is dropped
      {"DOS /RR", 'C', true, walk_and_save, "DOS"},
      {"DOS/RR", 'C', true, walk_and_save, "DOS"},
      {"DOS BIN /RR", 'C', true, walk_and_save, "DOS"},
      {"4DOS /RR", 'C', true, walk_and_save, "4"},
      {"12.5E-3X /RR", 'C', true, walk_and_save, "12.5E-3"},
      {"\\DOS /RR", 'C', true, walk_and_save, "\\"},
      {"\x8E"
       "B_1 /RR",
       'C', true, walk_and_save,
       "\x8E"
       "B_1"},
      {"/R", 'C', true, load, "/R"},
      {"C:\\DOS", 'C', true, load, "C:\\DOS"},
      {"DOS ", 'C', true, load, "DOS "},
      {"DOS", 'A', true, load, "DOS"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(std::string("command line \"") + r.command_line + "\" on drive " + r.drive);
    pc::simulated_pc pc;
    pc.dos.add_directory("C:\\LEAP");
    pc.dos.add_directory(std::string(1, r.drive) + ":\\DOS");
    const std::string list = std::string("C:\\LEAP\\") + r.drive + "_DRIVE.DAT";
    // The second line holds every search text of the table.
    if (r.list_present) {
      pc.dos.add_file(list,
                      "directories(\"C:\\\\FROMFILE\")\r\n"
                      "directories(\"C:\\\\FROMFILE\\\\C:\\\\DOS /R\")\r\n");
    }
    pc.dos.set_current_directory(std::string(1, r.drive) + ":\\DOS");
    record_store store;
    store.append_record(record_kind::path, "C:\\LEAP\\");

    const dispatched d = dispatch_command(pc.p, store, r.command_line);
    EXPECT_EQ(d.search_text, r.search_text);
    EXPECT_EQ(std::string_view(r.command_line).substr(d.text_start, std::strlen(r.search_text)),
              r.search_text);
    EXPECT_EQ(d.walked, r.expected != load);

    // A run that searches keeps only the lines that match, as its matches.
    const bool searched = r.expected == load && *r.search_text != '\0';
    const auto& dirs = store.records(searched ? record_kind::found : record_kind::directories);
    if (searched) {
      EXPECT_TRUE(store.records(record_kind::directories).empty());
    }
    const std::string root = std::string(1, r.drive) + ":\\";
    ASSERT_FALSE(dirs.empty());
    EXPECT_EQ(logged(pc.dos, "read " + list), r.expected == load);
    EXPECT_EQ(logged(pc.dos, "search " + root + "*.*"), r.expected != load);
    EXPECT_EQ(logged(pc.dos, "create " + list), r.expected == walk_and_save);
    const char* first_loaded = *r.search_text == '\0' ? "C:\\FROMFILE" : "C:\\FROMFILE\\C:\\DOS /R";
    EXPECT_EQ(dirs[0], r.expected == load ? first_loaded : root);
    if (r.expected == load) {
      EXPECT_EQ(dirs.size(), *r.search_text == '\0' ? 2u : 1u);
    }
    if (r.expected == walk_and_save) {
      EXPECT_EQ(pc.dos.file(list)->substr(0, 20),
                "directories(\"" + std::string(1, r.drive) + ":\\\\\")\r");
    }
  }
}

// The character after "/RR" is dropped whole: one byte on the PC, one UTF-8
// sequence on POSIX, never a part of one.
TEST(Dispatch, TheCharacterAfterTheOptionIsDroppedWhole) {
  struct row {
    const char* command_line;
    const char* search_text;
  };
  const row rows[] = {
      {"/RR\xC3\x89TUDE", "TUDE"},    // É
      {"/RR\xF0\x9F\x93\x81X", "X"},  // a four-byte character
      {"/RR\x89TUDE", "TUDE"},        // a stray byte is a character of its own
      {"/RR\xC3", ""},                // and so is a cut-off sequence
  };
  const utf8_charset utf8;
  for (const auto& r : rows) {
    SCOPED_TRACE(r.command_line);
    pc::simulated_pc pc;
    pc.dos.add_directory("C:\\LEAP");
    platform p{pc.dos, pc.dos, utf8, pc.screen};
    record_store store;
    store.append_record(record_kind::path, "C:\\LEAP\\");
    const dispatched d = dispatch_command(p, store, r.command_line);
    EXPECT_EQ(d.search_text, r.search_text);
    EXPECT_EQ(std::string_view(r.command_line).substr(d.text_start, std::strlen(r.search_text)),
              r.search_text);
  }
}

// A walk asked for only by a "/RR" inside a word is told apart, for the
// hint that the text was cut there; one that stands as a word anywhere in
// the line was meant.
TEST(Dispatch, TellsARescanInsideAWordFromOneStandingAlone) {
  const std::pair<const char*, bool> rows[] = {
      {"DOWNLOADS/RRDTOOL-1.8.0/SRC", true},
      {"DOS/RR", true},
      {"DOS /RRX", true},
      {"/RRDOS", true},
      {"/RRX", true},
      {"A/RR B /RR", false},  // the second one is meant
      {"DOS /RR", false},
      {"DOS\t/RR\tBIN", false},
      {"/RR DOS", false},
      {"/RR\tDOS", false},
      {"/RR", false},
      {"DOS", false},  // no walk at all
  };
  for (const auto& [line, inside] : rows) {
    SCOPED_TRACE(line);
    pc::simulated_pc pc;
    pc.dos.add_directory("C:\\LEAP");
    pc.dos.add_file("C:\\LEAP\\C_drive.dat", "directories(\"C:\\\\\")\r\n");
    record_store store;
    store.append_record(record_kind::path, "C:\\LEAP\\");
    EXPECT_EQ(dispatch_command(pc.p, store, line).rescan_inside_word, inside);
  }
}

TEST(Dispatch, AnArgumentWithoutAListIsFileNotFound) {
  pc::simulated_pc pc;
  pc.dos.add_directory("C:\\LEAP");
  pc.dos.set_current_directory("A:\\");
  record_store store;
  store.append_record(record_kind::path, "C:\\LEAP\\");
  test_support::expect_run_error(error_number::file_not_found,
                                 [&] { dispatch_command(pc.p, store, "DOS"); },
                                 {"C:\\LEAP\\A_drive.dat"});
  EXPECT_FALSE(logged(pc.dos, "search A:\\*.*"));
}

TEST(Dispatch, TheListIsNamedAfterTheCurrentDriveInTheHomeDirectory) {
  pc::simulated_pc pc;
  pc.dos.add_directory("C:\\TOOLS");
  pc.dos.set_current_directory("D:\\");
  record_store store;
  store.append_record(record_kind::path, "C:\\TOOLS\\");
  dispatch_command(pc.p, store, "");
  EXPECT_TRUE(pc.dos.file("C:\\TOOLS\\D_drive.dat").has_value());
}

TEST(SplitToken, FindsTheFirstToken) {
  struct row {
    const char* text;
    const char* token;  // null: no token
    const char* rest;
  };
  const row rows[] = {
      {"", nullptr, ""},
      {" \t\n\v\f\r", nullptr, ""},
      {"  DOS BIN", "DOS", " BIN"},
      {"A_1B2.X", "A_1B2", ".X"},
      {"42X", "42", "X"},
      {"3.14 PI", "3.14", " PI"},
      {"3. X", "3", ". X"},
      {"1E5X", "1E5", "X"},
      {"1E-5", "1E-5", ""},
      {"1E-X", "1", "E-X"},
      {"2.5E-3,", "2.5E-3", ","},
      {"/RR", "/", "RR"},
      {"\\DOS", "\\", "DOS"},
      {"_X", "_", "X"},
      {"\x81\xAA\x9C", "\x81\xAA", "\x9C"},  // 0x9C is not a letter
      {"\xA8X", "\xA8", "X"},
  };
  const pc::cp437_charset chars;
  for (const auto& r : rows) {
    SCOPED_TRACE(r.text);
    const auto split = split_token(r.text, chars);
    ASSERT_EQ(split.has_value(), r.token != nullptr);
    if (!split) continue;
    EXPECT_EQ(split->token, r.token);
    EXPECT_EQ(split->rest, r.rest);
  }
}

}  // namespace
}  // namespace leap
