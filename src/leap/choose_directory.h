// Matching the stored paths against the search text, the choice, the banner
// and the change of directory.
#pragma once

#include <string>

#include "leap/record_store.h"
#include "platform/platform.h"

namespace leap {

void choose_directory(platform& p, record_store& store, const std::string& search_text);

}  // namespace leap
