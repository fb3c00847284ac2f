#include "error/run_error.h"

#include <gtest/gtest.h>

namespace leap {
namespace {

TEST(RunError, PlaceIsTheBareRoutineName) {
  EXPECT_EQ(routine_name("void leap::load_directory_list(leap::record_store&, const string&)"),
            "load_directory_list");
  EXPECT_EQ(routine_name("int main()"), "main");
  EXPECT_EQ(routine_name("leap::key leap::read_key(leap::window_layer&)"), "read_key");
  // A template, as GCC and Clang write it.
  EXPECT_EQ(routine_name("int leap::count_items(const Items&) [with Items = leap::text_arena]"),
            "count_items");
}

TEST(RunError, CarriesNumberMessageAndPlace) {
  const run_error e(7002, "file not found: C:\\C_drive.dat", std::source_location::current());
  EXPECT_EQ(e.number(), 7002);
  EXPECT_STREQ(e.what(), "file not found: C:\\C_drive.dat");
  EXPECT_EQ(e.place(), "TestBody");
  EXPECT_EQ(run_error(7003, "", steps::scan_tree).place(), "scan_tree");
  EXPECT_EQ(exit_status_for(7002), 90);
  EXPECT_EQ(exit_status_for(1407), 127);
  EXPECT_EQ(exit_status_for(1002), 234);
}

}  // namespace
}  // namespace leap
