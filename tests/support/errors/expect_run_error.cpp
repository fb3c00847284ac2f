/*
 * Runs a test action and turns the run_error it throws into test expectations or a bare number.
 * The checks are non-fatal, so a wrong number still lets the mentions be checked and the error be
 * returned. Exceptions of other types pass through to the test.
 */
#include "support/errors/expect_run_error.h"

#include <gtest/gtest.h>

#include <string>

namespace leap::test_support {

std::optional<run_error> expect_run_error(int number, const std::function<void()>& action,
                                          std::vector<std::string_view> mentions,
                                          std::source_location where) {
  // While this object lives, every failure reported below also shows the caller's file and line.
  const testing::ScopedTrace trace(where.file_name(), static_cast<int>(where.line()),
                                   "expected run-time error " + std::to_string(number));
  try {
    action();
  } catch (const run_error& e) {
    EXPECT_EQ(e.number(), number) << e.what();
    for (const std::string_view m : mentions) {
      EXPECT_NE(std::string_view(e.what()).find(m), std::string_view::npos)
          << "\"" << e.what() << "\" does not name " << m;
    }
    return e;
  }
  ADD_FAILURE() << "no error";
  return std::nullopt;
}

int run_error_number(const std::function<void()>& action) {
  try {
    action();
  } catch (const run_error& e) {
    EXPECT_FALSE(std::string(e.what()).empty()) << "error " << e.number() << " without a message";
    return e.number();
  }
  return 0;
}

}  // namespace leap::test_support
