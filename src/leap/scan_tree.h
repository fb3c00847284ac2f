// The walk of a drive's directory tree.
#pragma once

#include <string>

#include "leap/record_store.h"
#include "platform/platform.h"

namespace leap {

// Appends one `directories` record for every directory below the root of the
// drive `designator` ("C:", or a mount point), in pre-order, writing the
// progress line "Searching..%-65s\r" after each record.
void scan_tree(platform& p, record_store& store, const std::string& designator);

}  // namespace leap
