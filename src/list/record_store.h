// The records of one run: every directory path the run knows, the matches of
// the search text, and the list folder (the program's home directory).
//
// Two stores, three kinds of record with one text each. The directory store
// holds the `directories` records, the only ones saved to a list file; the
// working store holds `found` and `path`. A search loads the list's matching
// lines straight into `found`, and no `directories` record. Each kind is one
// sequence in append order; records are never changed or removed, and the
// store owns every text (a copy, or the list file's bytes the text lies in)
// until the run ends.
#pragma once

#include <string>
#include <string_view>

#include "text/text_arena.h"

namespace leap {

enum class record_kind { directories, found, path };

class record_store {
 public:
  void append_record(record_kind kind, std::string_view text) { sequence(kind).append(text); }
  // The same for a text that is a record of this store already (a match
  // among the directories): it is not copied, since records outlive the
  // run's every use of them.
  void append_record_of_store(record_kind kind, std::string_view record) {
    sequence(kind).append_view(record);
  }
  // Appends every text of `texts`, in order, as records of that kind, taking
  // over their storage instead of copying them.
  void append_records(record_kind kind, text_arena&& texts) {
    sequence(kind).take_over(std::move(texts));
  }

  // The texts of all records of that kind, first to last.
  const text_arena& records(record_kind kind) const {
    return const_cast<record_store*>(this)->sequence(kind);
  }

 private:
  text_arena& sequence(record_kind kind) {
    switch (kind) {
      case record_kind::directories:
        return directories_;
      case record_kind::found:
        return found_;
      case record_kind::path:
        break;
    }
    return path_;
  }

  text_arena directories_;  // the directory store
  text_arena found_;        // the working store: found and path
  text_arena path_;
};

}  // namespace leap
