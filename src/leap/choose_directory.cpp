#include "leap/choose_directory.h"

namespace leap {

// Provisional: writes the search text it got until the real chooser lands.
void choose_directory(platform& p, record_store&, const std::string& search_text) {
  p.screen.write_text(search_text);
}

}  // namespace leap
