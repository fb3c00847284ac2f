#include "run/choose_directory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "error/run_error.h"
#include "list/record_store.h"
#include "support/errors/expect_run_error.h"
#include "support/pc/dos_system.h"
#include "support/pc/watched_display.h"
#include "window/scan_codes.h"

namespace leap {
namespace {

constexpr int kDown = scan_code::down;
constexpr int kEnter = 13, kEsc = 27;

const std::string kBanner1 = "LEAP - Directory changer v1.0 Copyright (c) 2026 the LEAP authors";
const std::string kBanner2 = std::string(47, ' ') + "Free software, MIT licence";
const std::string kBanner3 = std::string(47, ' ') + "Report bugs: see the README";

// A PC whose prompt has just taken the command: "C:\>leap ..." on row 0,
// the cursor at the start of row 1 in the colours of the prompt.
class ChooseDirectory : public testing::Test {
 protected:
  ChooseDirectory() : screen_(display_), p_{dos_, dos_, chars_, screen_} {
    for (const char* dir : {"C:\\DOS", "C:\\DOS\\UTIL", "C:\\OLDDOS", "D:\\WORK"}) {
      dos_.add_directory(dir);
    }
    display_.put(0, 0, "C:\\>leap", 0x1E);
    display_.put(1, 0, " ", 0x1E);
    screen_.move_cursor(1, 0);
  }

  void store(std::initializer_list<const char*> paths) {
    for (const char* path : paths) store_.append_record(record_kind::directories, path);
  }
  std::vector<std::string> found() const {
    const auto& list = store_.records(record_kind::found);
    return {list.begin(), list.end()};
  }
  // The rows from row 1 on, up to the last that is not blank.
  std::vector<std::string> written() {
    auto rows = display_.rows();
    rows.erase(rows.begin());
    while (!rows.empty() && rows.back().empty()) rows.pop_back();
    return rows;
  }

  pc::dos_system dos_;
  pc::cp437_charset chars_;
  pc::watched_display display_;
  window_layer screen_;
  platform p_;
  record_store store_;
};

// What a run writes and changes, in order, for each way through the chooser.
TEST_F(ChooseDirectory, OutcomesInOrder) {
  struct outcome {
    const char* name;
    std::vector<const char*> stored;
    std::string search_text;
    std::vector<int> keys;  // character codes; a negative number is a scan code
    bool menu;              // the menu was shown, before the banner
    bool newline;           // a newline came before everything else
    std::string directory;  // current afterwards
  };
  const std::vector<const char*> three = {"C:\\DOS", "C:\\DOS\\UTIL", "C:\\OLDDOS"};
  const outcome cases[] = {
      {"empty store", {}, "", {}, false, false, "C:\\"},
      {"all offered, pick", three, "", {-kDown, kEnter}, true, false, "C:\\DOS\\UTIL"},
      {"all offered, Esc", three, "", {-kDown, kEsc}, true, false, "C:\\"},
      {"no match", three, "NOTHERE", {}, false, true, "C:\\"},
      {"one match", three, "OLD", {}, false, true, "C:\\OLDDOS"},
      {"several, pick", three, "DOS", {-kDown, -kDown, kEnter}, true, true, "C:\\OLDDOS"},
      {"several, Esc", three, "DOS", {kEsc}, true, true, "C:\\"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    pc::dos_system dos;
    for (const char* dir : {"C:\\DOS", "C:\\DOS\\UTIL", "C:\\OLDDOS"}) dos.add_directory(dir);
    pc::watched_display display;
    window_layer screen(display);
    screen.move_cursor(1, 0);
    platform p{dos, dos, chars_, screen};
    record_store store;
    for (const char* path : c.stored) store.append_record(record_kind::directories, path);
    for (const int k : c.keys) k < 0 ? display.press_scan(-k) : display.type(k);

    choose_directory(p, store, c.search_text);

    auto rows = display.rows();
    const int first = c.newline ? 2 : 1;
    EXPECT_EQ(rows[0], "");
    if (c.newline) {
      EXPECT_EQ(rows[1], "");
    }
    EXPECT_EQ(rows[first], kBanner1);
    EXPECT_EQ(rows[first + 1], kBanner2);
    EXPECT_EQ(rows[first + 2], kBanner3);
    EXPECT_EQ(rows[first + 3], "");  // the empty line behind the banner
    EXPECT_EQ(rows[first + 4], "");
    EXPECT_EQ(display.cursor(), (position{first + 4, 0}));
    // The menu, when there was one, came before the banner.
    EXPECT_EQ(!display.waits().empty(), c.menu);
    for (const auto& wait : display.waits()) {
      for (const auto& row : wait.rows) EXPECT_EQ(row.find("LEAP -"), std::string::npos);
    }
    EXPECT_FALSE(display.keys_left());
    EXPECT_EQ(dos.current_directory(), c.directory);
  }
}

TEST_F(ChooseDirectory, MatchesAnyRunOfBytesInStoreOrder) {
  struct match_case {
    const char* search_text;
    std::vector<std::string> found;
  };
  const std::vector<const char*> stored = {"C:\\",       "C:\\DOS", "C:\\DOS\\UTIL",
                                           "C:\\OLDDOS", "C:\\DOS", "D:\\DOSBOX"};
  const match_case cases[] = {
      {"DOS", {"C:\\DOS", "C:\\DOS\\UTIL", "C:\\OLDDOS", "C:\\DOS", "D:\\DOSBOX"}},
      {"C:", {"C:\\", "C:\\DOS", "C:\\DOS\\UTIL", "C:\\OLDDOS", "C:\\DOS"}},
      {"\\", {"C:\\", "C:\\DOS", "C:\\DOS\\UTIL", "C:\\OLDDOS", "C:\\DOS", "D:\\DOSBOX"}},
      // A whole stored path matches the paths below it too.
      {"C:\\DOS", {"C:\\DOS", "C:\\DOS\\UTIL", "C:\\DOS"}},
      {"S\\U", {"C:\\DOS\\UTIL"}},
      {"C:\\DOS\\UTIL\\MORE", {}},
      {"dos", {}},  // the search text comes upper-cased; bytes are compared exactly
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.search_text);
    record_store store;
    for (const char* path : stored) store.append_record(record_kind::directories, path);
    pc::watched_display display;
    window_layer screen(display);
    platform p{dos_, dos_, chars_, screen};
    if (c.found.size() > 1) display.type(kEsc);
    choose_directory(p, store, c.search_text);
    const auto& list = store.records(record_kind::found);
    EXPECT_EQ(std::vector<std::string>(list.begin(), list.end()), c.found);
  }
}

// A walk of a million directories is searched on several threads, each a
// run of the list: the matches still come in the list's order, the ones at
// the edges of the runs included.
TEST_F(ChooseDirectory, ALongListIsSearchedInParallelInStoreOrder) {
  record_store store;
  std::vector<std::string> expected;
  constexpr int kDirectories = 300'000;
  for (int i = 0; i < kDirectories; ++i) {
    // Every 997th, and those on each side of where runs of a quarter meet.
    const bool match = i % 997 == 0 || i % 75'000 == 0 || i % 75'000 == 74'999;
    const std::string path = "C:\\D" + std::to_string(i) + (match ? "\\HIT" : "");
    store.append_record(record_kind::directories, path);
    if (match) expected.push_back(path);
  }
  pc::watched_display display;
  window_layer screen(display);
  platform p{dos_, dos_, chars_, screen};
  display.type(kEsc);
  choose_directory(p, store, "HIT");
  const auto& list = store.records(record_kind::found);
  EXPECT_EQ(std::vector<std::string>(list.begin(), list.end()), expected);
}

TEST_F(ChooseDirectory, MenuTakesTheColoursUnderTheCursorAtRowAndColumnThree) {
  for (int i = 0; i < 20; ++i) {
    store_.append_record(record_kind::directories, "C:\\DIR" + std::to_string(i));
  }
  display_.put(2, 0, " ", 0x1E);  // under the cursor after the newline
  display_.type(kEsc);
  choose_directory(p_, store_, "DIR");

  ASSERT_EQ(display_.waits().size(), 1u);
  const auto& w = display_.waits()[0];
  EXPECT_EQ(w.cursor, (position{4, 4}));
  EXPECT_EQ(w.attr, 0x69);  // the highlight of 0x1E
  EXPECT_EQ(display_.waits()[0].rows[3].substr(3, 1), "\xDA");
  EXPECT_NE(w.rows[3].find("Select directory or press ESC to cancel"), std::string::npos);
  EXPECT_EQ(w.rows[21].substr(3, 1), "\xB3");  // 18 item rows: 4 to 21, the frame on 22
  EXPECT_EQ(w.rows[22].substr(3, 1), "\xC0");
}

TEST_F(ChooseDirectory, RootAndAnotherDriveBecomeCurrent) {
  store({"C:\\", "D:\\WORK"});
  choose_directory(p_, store_, "D:");
  EXPECT_EQ(dos_.current_directory(), "D:\\WORK");
  store_ = record_store();
  store({"C:\\", "D:\\WORK"});
  choose_directory(p_, store_, "C:");
  EXPECT_EQ(dos_.current_directory(), "C:\\");
  EXPECT_EQ(dos_.current_directory_of('D'), "D:\\WORK");  // each drive keeps its own
}

TEST_F(ChooseDirectory, VanishedDirectoryIs7003AfterTheBannerWithTheDriveSetBack) {
  dos_.set_current_directory("C:\\DOS");
  store({"D:\\GONE"});
  test_support::expect_run_error(7003, [&] { choose_directory(p_, store_, "GONE"); }, {"D:\\GONE"});
  EXPECT_EQ(written().at(1), kBanner1);
  EXPECT_EQ(dos_.current_directory(), "C:\\DOS");
  EXPECT_EQ(dos_.current_directory_of('D'), "D:\\");
}

TEST_F(ChooseDirectory, DriveBeyondTheLastIs1108WithNothingChanged) {
  store({"Q:\\UTIL"});
  test_support::expect_run_error(1108, [&] { choose_directory(p_, store_, "UTIL"); });
  EXPECT_EQ(dos_.current_directory(), "C:\\");
}

TEST(NthEntry, CountsFromOneAndFailsPastTheEnd) {
  text_arena list;
  list.append("C:\\A");
  list.append("C:\\B");
  EXPECT_EQ(nth_entry(list, 1), "C:\\A");
  EXPECT_EQ(nth_entry(list, 2), "C:\\B");
  EXPECT_EQ(nth_entry(list, 3), std::nullopt);
  EXPECT_EQ(nth_entry(list, 0), std::nullopt);
}

}  // namespace
}  // namespace leap
