// The advice a run gives where the run would otherwise say nothing: the text of each
// hint, the other drives' lists it counts, and that the run hands it to the
// platform (which on the PC shows none) only where it applies, quoting the
// search text as it was typed.
#include "run/hints.h"

#include <gtest/gtest.h>

#include <limits>

#include "list/directory_list.h"
#include "run/leap_main.h"
#include "support/pc/simulated_pc.h"

namespace leap {
namespace {

using std::chrono::seconds;

TEST(Hints, TheListsAgeReadsInWholeUnitsAndADateAheadOfTheClockSaysSo) {
  constexpr long long most = std::numeric_limits<long long>::max();
  const std::pair<long long, const char*> rows[] = {
      {0, "list made just now"},
      {59, "list made just now"},
      {60, "list made 1 minute ago"},
      {3599, "list made 59 minutes ago"},
      {3600, "list made 1 hour ago"},
      {47 * 3600, "list made 47 hours ago"},
      {48 * 3600, "list made 2 days ago"},
      {400 * 86400, "list made 400 days ago"},
      {most, "list made 106751991167300 days ago"},
      {-1, "list dated ahead of the clock"},
      {-400LL * 365 * 86400, "list dated ahead of the clock"},
      {std::numeric_limits<long long>::min(), "list dated ahead of the clock"},
  };
  for (const auto& [age, text] : rows) EXPECT_EQ(describe_list_age(seconds{age}), text) << age;
}

TEST(Hints, NoMatchNamesTheListSearchedAndWhereElseTheTextIs) {
  const std::string searched = "leap: no directory in the list of the file system / contains";
  const std::string hint_elsewhere =
      " (leap searches the current directory's file system: cd there first)";
  struct row {
    std::optional<seconds> age;
    std::vector<matches_elsewhere> elsewhere;
    std::string expected;
    bool walked = false;
  };
  const row rows[] = {
      {std::nullopt, {}, searched + " \"dotFiles\"; leap /rr walks / again"},
      {seconds{-5},
       {},
       searched + " \"dotFiles\" (list dated ahead of the clock); leap /rr walks / again"},
      // Just walked: no advice to walk again.
      {seconds{0}, {}, searched + " \"dotFiles\" (list made by this run)", true},
      {seconds{0},
       {{"/home", 2}},
       searched + " \"dotFiles\" (list made by this run), but 2 in the list of /home do" +
           hint_elsewhere,
       true},
      {seconds{7200},
       {},
       searched + " \"dotFiles\" (list made 2 hours ago); leap /rr walks / again"},
      {seconds{0},
       {{"/home", 1}},
       searched + " \"dotFiles\" (list made just now), but 1 in the list of /home does" +
           hint_elsewhere},
      {std::nullopt,
       {{"/home", 12}, {"/mnt/usb key", 1}},
       searched +
           " \"dotFiles\", but 12 in the list of /home and 1 in the list of /mnt/usb key do" +
           hint_elsewhere},
      {std::nullopt,
       {{"/a", 5}, {"/b", 4}, {"/c", 3}, {"/d", 2}, {"/e", 1}},
       searched +
           " \"dotFiles\", but 5 in the list of /a, 4 in the list of /b, 3 in the list of /c"
           " and 3 in 2 other lists do" +
           hint_elsewhere},
      {std::nullopt,
       {{"/a", 5}, {"/b", 4}, {"/c", 3}, {"/d", 2}},
       searched +
           " \"dotFiles\", but 5 in the list of /a, 4 in the list of /b, 3 in the list of /c"
           " and 2 in 1 other list do" +
           hint_elsewhere},
  };
  for (const row& r : rows) {
    EXPECT_EQ(no_match_hint({.drive_word = "file system",
                             .root = "/",
                             .text = "dotFiles",
                             .list_age = r.age,
                             .elsewhere = r.elsewhere,
                             .walked = r.walked}),
              r.expected);
  }
  EXPECT_EQ(no_match_hint({.drive_word = "drive",
                           .root = "C:\\",
                           .text = "x",
                           .list_age = std::nullopt,
                           .elsewhere = {{"D:\\", 2}}}),
            "leap: no directory in the list of the drive C:\\ contains \"x\", but 2 in the list "
            "of D:\\ do (leap searches the current directory's drive: cd there first)");
}

TEST(Hints, ADriveWithoutAListNamesTheOtherListsThatHaveMatches) {
  const std::string tail = "; leap alone walks /dev/shm and makes its list";
  const std::pair<std::vector<matches_elsewhere>, std::string> rows[] = {
      {{{"/", 1}},
       ", but 1 in the list of / contains \"Src\" (leap searches the current directory's file "
       "system: cd there first)"},
      {{{"/", 12}, {"/home", 3}},
       ", but 12 in the list of / and 3 in the list of /home contain \"Src\" (leap searches the "
       "current directory's file system: cd there first)"},
      {{}, ""},
  };
  for (const auto& [elsewhere, middle] : rows) {
    EXPECT_EQ(no_list_hint({.drive_word = "file system",
                            .root = "/dev/shm",
                            .text = "Src",
                            .elsewhere = elsewhere}),
              "leap: the file system /dev/shm has no list yet" + middle + tail);
  }
}

TEST(Hints, ARescanInsideAWordSaysWhereTheTextWasCutAndHowToLookForItWhole) {
  EXPECT_EQ(rescan_in_word_hint({.drive_word = "file system",
                                 .root = "/home",
                                 .typed_line = "Downloads/rrdtool-1.8.0/src",
                                 .typed_text = "Downloads"}),
            "leap: the /rr in \"Downloads/rrdtool-1.8.0/src\" walked the file system /home "
            "and cut the text to \"Downloads\"; leap -- Downloads/rrdtool-1.8.0/src looks for it "
            "as it stands");
  EXPECT_EQ(rescan_in_word_hint(
                {.drive_word = "drive", .root = "C:\\", .typed_line = "/rrx", .typed_text = ""}),
            "leap: the /rr in \"/rrx\" walked the drive C:\\ and left no text to look for; "
            "leap -- /rrx looks for it as it stands");
}

// Drive C with a list made three days before the run.
struct machine : pc::simulated_pc {
  machine() {
    dos.add_directory("C:\\LEAP");
    dos.add_directory("C:\\DOS");
    dos.add_file("C:\\LEAP\\C_drive.dat",
                 "directories(\"C:\\\\\")\r\ndirectories(\"C:\\\\DOS\")\r\n"
                 "directories(\"C:\\\\GONE\")\r\n");
    dos.advance_clock(seconds{3 * 86400});
  }
  int run(const std::string& tail) {
    dos.set_command_tail(tail);
    return run_leap(p);
  }
};

TEST(Hints, NoMatchQuotesTheSearchTextAsTypedAndCutAsTheRunCutIt) {
  machine m;
  EXPECT_EQ(m.run(" nothing"), 0);  // still a normal end
  EXPECT_EQ(m.dos.hints, std::vector<std::string>{
                             "leap: no directory in the list of the drive C:\\ contains "
                             "\"nothing\" (list made 3 days ago); leap /rr walks C:\\ again"});
  const std::pair<const char*, const char*> rows[] = {
      {" Zz Top ", "\"Zz Top \""},  // the whole tail, blanks kept
      {" MyApp /rr", "\"MyApp\""},  // the first token, before a walk
      {" my-App /rr", "\"my\""},
      {" /rr MyApp", "\"MyApp\""},  // after the option and the character after it
      {" /rrMyApp", "\"yApp\""},
  };
  for (const auto& [tail, quoted] : rows) {
    SCOPED_TRACE(tail);
    machine t;
    EXPECT_EQ(t.run(tail), 0);
    ASSERT_FALSE(t.dos.hints.empty());  // after the hint of a cut, if any
    EXPECT_NE(t.dos.hints.back().find(std::string("contains ") + quoted + " ("), std::string::npos)
        << t.dos.hints.back();
  }
}

// After a walk in the same run there is no advice to walk again; a "/rr"
// inside a word says so first.
TEST(Hints, AfterAWalkTheyFitWhatTheRunHasJustDone) {
  const std::string none = "leap: no directory in the list of the drive C:\\ contains ";
  const std::string made = " (list made by this run)";
  const std::pair<const char*, std::vector<std::string>> rows[] = {
      {" /rr nothing", {none + "\"nothing\"" + made}},
      {" nothing /rr", {none + "\"nothing\"" + made}},
      {" Dos/rrx",  // one match: only the cut is said
       {"leap: the /rr in \"Dos/rrx\" walked the drive C:\\ and cut the text to \"Dos\"; "
        "leap -- Dos/rrx looks for it as it stands"}},
      {" nothing/rr",
       {"leap: the /rr in \"nothing/rr\" walked the drive C:\\ and cut the text to "
        "\"nothing\"; leap -- nothing/rr looks for it as it stands",
        none + "\"nothing\"" + made}},
  };
  for (const auto& [tail, hints] : rows) {
    SCOPED_TRACE(tail);
    machine m;
    EXPECT_EQ(m.run(tail), 0);
    EXPECT_EQ(m.dos.hints, hints);
  }
}

TEST(Hints, OtherListsAreCountedAndTheMissingMalformedAndUnreadablePassedOver) {
  pc::simulated_pc pc;
  pc.dos.add_directory("C:\\LEAP");
  const auto line = [](const char* path) {
    return std::string("directories(\"") + path + "\")\r\n";
  };
  pc.dos.add_file("C:\\LEAP\\D_drive.dat", line("D:\\\\") + line("D:\\\\SRC"));
  pc.dos.add_file("C:\\LEAP\\E_drive.dat", line("E:\\\\SRC") + "directories(E:\\SRC2)\r\n");
  pc.dos.add_file("C:\\LEAP\\G_drive.dat", line("G:\\\\SRC") + line("G:\\\\SRC\\\\OLD"));
  pc.dos.add_file("C:\\LEAP\\H_drive.dat", line("H:\\\\SRC"));
  pc.dos.fail(pc::dos_system::call::open, "C:\\LEAP\\H_drive.dat", 5);
  pc.dos.add_file("C:\\LEAP\\I_drive.dat", line("I:\\\\DOS"));
  pc.dos.add_file("C:\\LEAP\\J_drive.dat", line("J:\\\\SRC"));
  pc.dos.fail(pc::dos_system::call::read, "C:\\LEAP\\J_drive.dat", 30);  // a bad sector
  record_store store;
  store.append_record(record_kind::path, "C:\\LEAP\\");
  std::vector<drive_info> drives;
  for (const char* letter : {"D", "E", "F", "G", "H", "I", "J"}) {
    const std::string root = std::string(letter) + ":\\";
    drives.push_back({.list_name = letter, .designator = root, .root = root, .letter = *letter});
  }
  const matcher wanted(pc.chars, "SRC");
  const std::vector<matches_elsewhere> found =
      matches_in_other_lists(pc.dos, store, drives, wanted);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].root, "G:\\");  // most matches first
  EXPECT_EQ(found[0].count, 2u);
  EXPECT_EQ(found[1].root, "D:\\");
  EXPECT_EQ(found[1].count, 1u);
}

// The other lists are read up to a number of bytes in all: a list that
// would pass it is passed over, the lists after it still counted.
TEST(Hints, OtherListsAreReadUpToABudget) {
  pc::simulated_pc pc;
  pc.dos.add_directory("C:\\LEAP");
  const std::string list = "directories(\"D:\\\\SRC\")\r\n";
  for (const char* name : {"C:\\LEAP\\D_drive.dat", "C:\\LEAP\\E_drive.dat"}) {
    pc.dos.add_file(name, list);
  }
  pc.dos.add_file("C:\\LEAP\\F_drive.dat", list + list);
  const matcher wanted(pc.chars, "SRC");
  std::size_t left = 3 * list.size();
  EXPECT_EQ(count_matches_in_list(pc.dos, "C:\\LEAP\\D_drive.dat", wanted, left), 1u);
  EXPECT_EQ(left, 2 * list.size());
  EXPECT_EQ(count_matches_in_list(pc.dos, "C:\\LEAP\\F_drive.dat", wanted, left), 2u);
  EXPECT_EQ(left, 0u);
  EXPECT_EQ(count_matches_in_list(pc.dos, "C:\\LEAP\\E_drive.dat", wanted, left), std::nullopt);
  left = list.size() - 1;
  EXPECT_EQ(count_matches_in_list(pc.dos, "C:\\LEAP\\E_drive.dat", wanted, left), std::nullopt);
  EXPECT_EQ(left, list.size() - 1);
}

TEST(Hints, OnlyWhereTheyApply) {
  machine found;
  EXPECT_EQ(found.run(" dos"), 0);
  EXPECT_TRUE(found.dos.hints.empty());
  machine cancelled;
  cancelled.display.type(27);  // Esc in the list of every directory
  EXPECT_EQ(cancelled.run(""), 0);
  EXPECT_TRUE(cancelled.dos.hints.empty());
  machine broken;  // an error that is not a stale entry
  broken.dos.fail(pc::dos_system::call::open, "C:\\LEAP\\C_drive.dat", 5);
  EXPECT_EQ(broken.run(" dos"), 93);
  EXPECT_TRUE(broken.dos.hints.empty());
}

TEST(Hints, AListedDirectoryThatIsGoneSaysTheListIsOutOfDate) {
  machine m;
  EXPECT_EQ(m.run(" gone"), 91);
  EXPECT_EQ(m.dos.hints,
            std::vector<std::string>{"leap: C:\\GONE is listed but no longer exists: the list is "
                                     "out of date; leap /rr walks the drive again"});
  EXPECT_EQ(stale_entry_hint("/srv/gone", "file system"),
            "leap: /srv/gone is listed but no longer exists: the list is out of date; leap /rr "
            "walks the file system again");
  EXPECT_EQ(stale_entry_hint("/srv/gone", "file system", true),
            "leap: /srv/gone no longer exists: it was removed after this run walked the file "
            "system");
}

}  // namespace
}  // namespace leap
