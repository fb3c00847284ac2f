#include "run/scripted_runs.h"

#include <string>

#include "list/directory_list.h"
#include "run/scan_tree.h"
#include "text/matching.h"

namespace leap {

namespace {

// The list file of the current drive, the list folder recorded first as
// every run does.
std::string current_list_file(platform& p, record_store& store, const drive_info& drive) {
  store.append_record(record_kind::path, p.proc.program_location().list_folder);
  return list_file_name(store, drive.list_name);
}

bool has_screen(platform& p) {
  const extent size = p.screen.screen_size();
  return size.rows > 0 && size.cols > 0;
}

}  // namespace

void update_list(platform& p, record_store& store) {
  const drive_info drive = p.fs.current_drive();
  const std::string list = current_list_file(p, store, drive);
  check_list_writable(p.fs, p.proc, store, list);
  store.append_record(record_kind::directories, drive.root);
  if (has_screen(p)) {
    scan_tree(p, store, drive.designator);
  } else {
    scan_tree_without_progress(p, store, drive.designator);
  }
  save_directory_list(p.fs, p.proc, store, list);
}

std::size_t print_list(platform& p, record_store& store, std::string_view text) {
  const drive_info drive = p.fs.current_drive();
  const std::string list = current_list_file(p, store, drive);
  // Only the matching directories are printed, so only they are kept.
  const std::string wanted = p.chars.to_upper(text);
  const matcher needed(p.chars, wanted);
  load_directory_list(p.fs, store, list, wanted.empty() ? nullptr : &needed);
  std::size_t listed = 0;
  for (const std::string_view path : store.records(record_kind::directories)) {
    p.proc.print_listed_path(path);
    ++listed;
  }
  p.proc.finish_listing();
  return listed;
}

}  // namespace leap
