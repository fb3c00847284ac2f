#include "error/run_error.h"

#include <string_view>

namespace leap {

run_error::run_error(int number, const std::string& message, std::source_location where)
    : std::runtime_error(message), number_(number), place_(routine_name(where.function_name())) {}

run_error::run_error(int number, const std::string& message, run_step step)
    : std::runtime_error(message), number_(number), place_(step.name) {}

std::string routine_name(const char* function_signature) {
  std::string_view s(function_signature);
  // Cut the parameter list at the first "(".
  const auto open = s.find('(');
  if (open != std::string_view::npos) s = s.substr(0, open);
  // Drop the return type and any namespace or class qualification.
  const auto space = s.rfind(' ');
  if (space != std::string_view::npos) s = s.substr(space + 1);
  const auto scope = s.rfind("::");
  if (scope != std::string_view::npos) s = s.substr(scope + 2);
  return std::string(s);
}

}  // namespace leap
