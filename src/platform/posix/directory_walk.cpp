#include "platform/posix/directory_walk.h"

namespace leap::posix {

namespace {
// Provisional: finds nothing, until the real walk lands.
class empty_search : public directory_search {
 public:
  bool next(std::string_view&) override { return false; }
  std::unique_ptr<directory_search> descend() override { return std::make_unique<empty_search>(); }
};
}  // namespace

std::unique_ptr<directory_search> search_tree(const std::string&) {
  return std::make_unique<empty_search>();
}

}  // namespace leap::posix
