#include "run/choose_directory.h"

#include "list/directory_list.h"
#include "list/run_on_threads.h"
#include "menu/list_menu.h"
#include "run/banner.h"
#include "run/hints.h"
#include "text/matching.h"

namespace leap {

std::optional<std::string_view> nth_entry(const text_arena& list, int n) {
  if (n < 1 || static_cast<std::size_t>(n) > list.size()) return std::nullopt;
  return list[static_cast<std::size_t>(n) - 1];
}

namespace {

// Below this many directories a thread of its own costs more than matching
// them.
constexpr std::size_t kDirectoriesPerThread = std::size_t{1} << 16;

// The directories that `rule` matches, in their order: on several threads
// for a long list (a walk of a million directories), each matching a run of
// them.
std::vector<std::string_view> matching(const text_arena& directories, const matcher& rule) {
  const std::size_t runs = thread_count_for(directories.size(), kDirectoriesPerThread);
  struct run_result {
    std::vector<std::string_view> found;
    std::exception_ptr failure;
  };
  std::vector<run_result> results(runs);
  run_on_threads(runs, [&](std::size_t i) {
    const std::size_t from = directories.size() / runs * i;
    const std::size_t to = i + 1 == runs ? directories.size() : directories.size() / runs * (i + 1);
    try {
      for (std::size_t at = from; at < to; ++at) {
        if (rule.matches(directories[at])) results[i].found.push_back(directories[at]);
      }
    } catch (...) {
      results[i].failure = std::current_exception();  // given to the calling thread
    }
  });
  std::vector<std::string_view> found = std::move(results[0].found);
  for (run_result& r : results) {
    if (r.failure) std::rethrow_exception(r.failure);
    if (&r != &results[0]) found.insert(found.end(), r.found.begin(), r.found.end());
  }
  return found;
}

constexpr std::string_view kMenuTitle = "Select directory or press ESC to cancel";

// One run of the chooser. Each alternative says whether it applied; one that
// did not leaves behind what it already wrote and appended, and the next is
// tried.
class chooser {
 public:
  chooser(platform& p, record_store& store, const std::string& search_text,
          std::string* changing_to, const search_origin& origin)
      : p_(p),
        store_(store),
        search_text_(search_text),
        typed_text_(origin.typed_text.empty() ? std::string_view(search_text) : origin.typed_text),
        walked_(origin.walked),
        changing_to_(changing_to) {}

  void run() {
    if (offer_every_directory()) return;
    collect_matches();  // never applies: it leaves the matches to the next two
    if (several_matches()) return;
    if (one_match()) return;
    write_banner(p_.screen);  // nothing to change to
    if (!search_text_.empty() && store_.records(record_kind::found).empty()) hint_no_match();
  }

 private:
  bool offer_every_directory() {
    if (!search_text_.empty()) return false;
    return pick_and_change(store_.records(record_kind::directories));
  }

  // The matches among the stored directories, after any that a search's
  // load found in the list (it stores no other directory).
  void collect_matches() {
    if (search_text_.empty()) return;
    p_.screen.write_text("\n");
    const matcher rule(p_.chars, search_text_);
    for (const std::string_view path : matching(store_.records(record_kind::directories), rule)) {
      store_.append_record_of_store(record_kind::found, path);
    }
  }

  bool several_matches() {
    if (search_text_.empty()) return false;
    const text_arena& list = store_.records(record_kind::found);
    if (list.size() <= 1) return false;
    return pick_and_change(list);
  }

  bool one_match() {
    if (search_text_.empty()) return false;
    const text_arena& list = store_.records(record_kind::found);
    if (list.size() != 1) return false;
    change_to(list[0]);
    return true;
  }

  // The menu in the colours of whatever stands under the cursor; false when
  // there was nothing to show or the user pressed Esc.
  bool pick_and_change(const text_arena& list) {
    const position cursor = p_.screen.cursor_at();
    const int attr = p_.screen.attr_at(cursor.row, cursor.col);
    const std::optional<int> choice = list_menu(p_.screen, p_.chars,
                                                {.row = 3,
                                                 .col = 3,
                                                 .max_lines = 18,
                                                 .window_attr = attr,
                                                 .frame_attr = attr,
                                                 .items = list,
                                                 .title = kMenuTitle,
                                                 .start = 1});
    if (!choice || *choice == 0) return false;
    const std::optional<std::string_view> dir = nth_entry(list, *choice);
    if (!dir) return false;
    change_to(*dir);
    return true;
  }

  void change_to(std::string_view dir) {
    write_banner(p_.screen);
    const std::string path(dir);
    if (changing_to_) *changing_to_ = path;
    p_.fs.change_directory(path);
    if (changing_to_) changing_to_->clear();
    // The path and whatever the process says with it come after the banner.
    p_.screen.flush();
    p_.proc.hand_over_directory(path);
  }

  // The banner alone says nothing when nothing matched; a user whose directory is
  // newer than the list needs to know that the list is what was searched, and
  // one standing on another drive than the directory's, where to look.
  void hint_no_match() {
    const drive_info drive = p_.fs.current_drive();
    const auto age = p_.fs.file_age(list_file_name(store_, drive.list_name));
    const matcher wanted(p_.chars, search_text_);
    std::vector<matches_elsewhere> elsewhere =
        matches_in_other_lists(p_.fs, store_, p_.fs.other_drives(), wanted);
    p_.proc.hint(no_match_hint({.drive_word = p_.fs.drive_word(),
                                .root = drive.root,
                                .text = typed_text_,
                                .list_age = age,
                                .elsewhere = std::move(elsewhere),
                                .walked = walked_}));
  }

  platform& p_;
  record_store& store_;
  const std::string& search_text_;
  std::string_view typed_text_;
  bool walked_;
  std::string* changing_to_;
};

}  // namespace

void choose_directory(platform& p, record_store& store, const std::string& search_text,
                      std::string* changing_to, const search_origin& origin) {
  chooser(p, store, search_text, changing_to, origin).run();
}

}  // namespace leap
