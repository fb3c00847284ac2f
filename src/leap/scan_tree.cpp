#include "leap/scan_tree.h"

namespace leap {

// Provisional: the walk finds nothing below the root until the real walk lands.
void scan_tree(platform&, record_store&, const std::string&) {}

}  // namespace leap
