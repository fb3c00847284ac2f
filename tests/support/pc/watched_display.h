// The simulated PC's screen, watched while the program waits for keys: every
// time a key is read, what the screen showed then is kept, so a test can
// follow a menu key by key although its window is gone when it returns.
#pragma once

#include <string>
#include <vector>

#include "support/pc/sim_display.h"

namespace leap::pc {

// The screen as it stood when a key was read.
struct key_wait {
  position cursor;                // absolute; the menu keeps it on the highlighted row
  std::string row_text;           // the cursor's row from the cursor on, blanks cut at the end
  int attr;                       // the attribute under the cursor
  std::vector<int> row_attrs;     // the attributes of the cursor's row from the cursor on
  std::vector<std::string> rows;  // every row of the screen, blanks cut at the end
};

class watched_display : public sim_display {
 public:
  using sim_display::sim_display;

  // One entry per key (a key without a character code counts once).
  const std::vector<key_wait>& waits() const { return waits_; }

  int get_char() override;

  // Every row of the screen, blanks cut at the end.
  std::vector<std::string> rows();

 private:
  std::vector<key_wait> waits_;
  bool scan_code_next_ = false;
};

}  // namespace leap::pc
