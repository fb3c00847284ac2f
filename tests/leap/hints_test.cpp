// The advice a run gives where the run would otherwise say nothing: the text of each
// hint, and that the run hands it to the platform (which on the PC shows
// none) only where it applies.
#include "leap/hints.h"

#include <gtest/gtest.h>

#include "leap/leap_main.h"
#include "support/pc/simulated_pc.h"

namespace leap {
namespace {

using std::chrono::seconds;

// The rows stand on both sides of each change of unit: 59 and 60 seconds, 3599 and 3600, 47 and 48
// hours. The age is cut down, not rounded, so 3599 seconds give 59 minutes. Hours run on to 47, so
// no text says "1 day ago", and days have no larger unit above them.
TEST(Hints, TheListsAgeReadsInWholeUnits) {
  const std::pair<long, const char*> rows[] = {
      {0, "just now"},           {59, "just now"},
      {60, "1 minute ago"},      {3599, "59 minutes ago"},
      {3600, "1 hour ago"},      {47 * 3600, "47 hours ago"},
      {48 * 3600, "2 days ago"}, {400 * 86400, "400 days ago"},
  };
  for (const auto& [age, text] : rows) EXPECT_EQ(describe_age(seconds{age}), text) << age;
}

// Drive C with a list made three days before the run.
struct machine : pc::simulated_pc {
  // C:\GONE is in the list but is never created, which gives the stale entry that the last test
  // jumps to. Backslashes are doubled once for the list file and once more for the C++ literal.
  machine() {
    dos.add_directory("C:\\LEAP");
    dos.add_directory("C:\\DOS");
    dos.add_file("C:\\LEAP\\C_drive.dat",
                 "directories(\"C:\\\\\")\r\ndirectories(\"C:\\\\DOS\")\r\n"
                 "directories(\"C:\\\\GONE\")\r\n");
    // The clock moves on only after the list file is added; the other way round the file would not
    // be three days old when the run reads it.
    dos.advance_clock(seconds{3 * 86400});
  }
  int run(const std::string& tail) {
    dos.set_command_tail(tail);
    return run_leap(p);
  }
};

TEST(Hints, NoMatchSaysWhichListWasSearchedHowOldItIsAndWhatToDo) {
  machine m;
  EXPECT_EQ(m.run(" nothing"), 0);  // still a normal end
  EXPECT_EQ(m.dos.hints, std::vector<std::string>{
                             "leap: no directory in the list of C:\\ contains \"NOTHING\" (list "
                             "made 3 days ago); leap /rr walks C:\\ again"});
  // A list without a known age leaves the age out.
  EXPECT_EQ(no_match_hint("/", "X", std::nullopt),
            "leap: no directory in the list of / contains \"X\"; leap /rr walks / again");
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
  // The status is the error number modulo 256: DOS error 5 is reported as 7005, and 7005 - 27 *
  // 256 = 93.
  EXPECT_EQ(broken.run(" dos"), 93);
  EXPECT_TRUE(broken.dos.hints.empty());
}

TEST(Hints, AListedDirectoryThatIsGoneSaysTheListIsOutOfDate) {
  machine m;
  EXPECT_EQ(m.run(" gone"), 91);
  EXPECT_EQ(m.dos.hints,
            std::vector<std::string>{"leap: C:\\GONE is listed but no longer exists: the list is "
                                     "out of date; leap /rr walks the drive again"});
}

}  // namespace
}  // namespace leap
