#include "error/run_error.h"

#include <gtest/gtest.h>

#include "error/exit_status.h"

namespace leap {
namespace {

TEST(RunError, CarriesNumberMessageAndPlace) {
  const run_error e(7002, "file not found: C:\\C_drive.dat", steps::load_directory_list);
  EXPECT_EQ(e.number(), 7002);
  EXPECT_STREQ(e.what(), "file not found: C:\\C_drive.dat");
  EXPECT_EQ(e.place(), "load_directory_list");
  EXPECT_EQ(exit_status::for_error(7002), 90);
  EXPECT_EQ(exit_status::for_error(1407), 127);
  EXPECT_EQ(exit_status::for_error(1002), 234);
}

}  // namespace
}  // namespace leap
