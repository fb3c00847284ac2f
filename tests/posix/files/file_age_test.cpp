// The age of a real file whatever its date: ahead of the clock it is
// negative, and no date the file system can hold makes the count overflow
// (the sanitizer build would report it).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>

#include "posix/files/posix_file_system.h"
#include "support/posix/temp_dir.h"

namespace leap {
namespace {

using seconds_count = std::int64_t;

seconds_count now_in_seconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// `now` less `date`, held at the limits of the count where it does not fit;
// in a long double, which holds any difference of two such counts exactly
// enough.
long double expected_age(seconds_count now, seconds_count date) {
  const long double age = static_cast<long double>(now) - static_cast<long double>(date);
  return std::clamp(age, static_cast<long double>(std::numeric_limits<seconds_count>::min()),
                    static_cast<long double>(std::numeric_limits<seconds_count>::max()));
}

TEST(FileAge, AnyDateGivesTheAgeFromTheClockNegativeAheadOfItAndNeverOverflows) {
  test_support::temp_dir dir;
  const std::string file = dir / "list.dat";
  test_support::write_file(file, "x");
  posix::posix_file_system fs;
  const seconds_count now = now_in_seconds();
  const seconds_count dates[] = {
      now + 86400,                                // tomorrow: the clock was set back
      13'569'465'600,                             // 2400-01-01, past what nanoseconds hold
      0,                                          // 1970
      -2'208'988'800,                             // 1900
      std::numeric_limits<seconds_count>::max(),  // as far as the file systems that can go
      std::numeric_limits<seconds_count>::min(),
  };
  for (const seconds_count date : dates) {
    SCOPED_TRACE(date);
    const timespec times[2] = {{.tv_sec = date, .tv_nsec = 0}, {.tv_sec = date, .tv_nsec = 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    // The file system may hold the date only within its own range.
    struct stat info;
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    const std::optional<std::chrono::seconds> age = fs.file_age(file);
    ASSERT_TRUE(age.has_value());
    const long double expected = expected_age(now_in_seconds(), info.st_mtime);
    EXPECT_LE(std::fabs(static_cast<long double>(age->count()) - expected), 5.0L)
        << age->count() << " against " << static_cast<double>(expected);
    if (date > now) {
      EXPECT_LT(age->count(), 0);
    }
  }
}

}  // namespace
}  // namespace leap
