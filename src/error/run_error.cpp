/*
 * Builds the numbered exception from its parts.
 */
#include "error/run_error.h"

namespace leap {

// Copies step.name, so the viewed text needn't outlive the error.
run_error::run_error(int number, const std::string& message, run_step step)
    : std::runtime_error(message), number_(number), place_(step.name) {}

}  // namespace leap
