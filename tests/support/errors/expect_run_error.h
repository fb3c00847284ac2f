// Expecting a numbered run-time error in a test: what every error test says.
#pragma once

#include <functional>
#include <optional>
#include <source_location>
#include <string_view>
#include <vector>

#include "error/run_error.h"

namespace leap::test_support {

// Runs `action` and expects it to throw run_error `number` whose message
// names each of `mentions` (a file, a directory). Gives the error for further
// checks (its place, say); nothing when none was thrown. Failures point at
// the caller's line.
std::optional<run_error> expect_run_error(
    int number, const std::function<void()>& action, std::vector<std::string_view> mentions = {},
    std::source_location where = std::source_location::current());

// The number of the run_error that `action` throws, 0 when it throws none.
int run_error_number(const std::function<void()>& action);

}  // namespace leap::test_support
