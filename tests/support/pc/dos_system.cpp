#include "support/pc/dos_system.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "error/run_error.h"

namespace leap::pc {

namespace {

std::string upper(const std::string& s) { return cp437_charset{}.to_upper(s); }

// Upper-casing drops some accents, so byte 0x82 and a plain E count as the same letter in a name.
bool same_name(const std::string& a, const std::string& b) { return upper(a) == upper(b); }

// Empty pieces are dropped, so leading, trailing and doubled backslashes add no name:
// "\UTIL\\EDIT\" gives UTIL and EDIT.
std::vector<std::string> split_names(const std::string& path) {
  std::vector<std::string> names;
  std::string name;
  for (const char c : path) {
    if (c == '\\') {
      if (!name.empty()) names.push_back(name);
      name.clear();
    } else {
      name.push_back(c);
    }
  }
  if (!name.empty()) names.push_back(name);
  return names;
}

int drive_number(char letter) {
  return cp437_charset::upper(static_cast<unsigned char>(letter)) - 'A';
}

}  // namespace

// One level of the walk: Find First with attribute 16h on "dir\*.*", then
// Find Next, keeping only the entries with the directory bit.
class dos_directory_walk : public directory_walk {
 public:
  // Opening a level already performs the search: a scripted failure comes before anything the tree
  // says, and a missing directory or a plain file raises "path not found". The log line is written
  // first, so a failed search is logged too.
  dos_directory_walk(dos_system& dos, std::string dir) : dos_(dos), dir_(std::move(dir)) {
    const std::string pattern = dos_.join_path(dir_, "*.*");
    dos_.log_.push_back("search " + pattern);
    const auto r = dos_.resolve(dir_);
    if (const auto code = dos_.scripted_failure(dos_system::call::search, r)) {
      dos_.fail_with(*code, steps::scan_tree, "cannot search the directory", pattern);
    }
    entry_ = dos_.find(r.drive, r.names);
    if (entry_ == nullptr || !entry_->is_directory()) {
      dos_.fail_with(dos::path_not_found, steps::scan_tree, "cannot search the directory", pattern);
    }
    // Every directory but the root holds "." and ".." first.
    if (!r.names.empty()) dots_ = 2;
  }

  bool next(std::string_view& name) override {
    if (dots_ > 0) {
      // dots_ runs from 2 to 0: at 2 the name is ".", at 1 it is "..", and at 0 the real entries
      // begin. last_ is cleared so that descend() refuses these two, which would otherwise lead
      // the walk back to where it has been.
      name = dots_-- == 2 ? "." : "..";
      last_ = nullptr;
      return true;
    }
    // Attribute 16h admits normal, hidden, system and directory entries but
    // not the volume label; the walk keeps the directories. No more files
    // (error 18) ends the level quietly.
    while (at_ < entry_->children.size()) {
      const dos_entry& e = entry_->children[at_++];
      if (e.is_directory()) {
        last_ = &e;
        // The view refers to the entry's own string, so it lasts only as long as the entry stays
        // in place.
        name = e.name;
        return true;
      }
    }
    return false;
  }

  // Opens the directory last given by next() as a walk of its own, by path, so it gets its own log
  // line and its own scripted failure. This level keeps its position and can go on afterwards.
  std::unique_ptr<directory_walk> descend() override {
    if (last_ == nullptr) throw std::logic_error("descend into \".\" or before next()");
    return std::make_unique<dos_directory_walk>(dos_, dos_.join_path(dir_, last_->name));
  }

 private:
  dos_system& dos_;
  std::string dir_;
  const dos_entry* entry_ = nullptr;
  const dos_entry* last_ = nullptr;
  std::size_t at_ = 0;
  int dots_ = 0;
};

// A file being written: created (or truncated) at once, as MS-DOS does, so a
// failure leaves whatever was written before it.
class dos_writer : public file_writer {
 public:
  dos_writer(dos_system& dos, dos_entry& file, int drive, std::string name)
      : dos_(dos), file_(file), drive_(drive), name_(std::move(name)) {}

  // Stores as much as fits before failing. With 10 bytes left, a write of 15 appends 10, sets the
  // space to 0 and raises the disk-full error; a write of exactly 10 succeeds. A drive without a
  // limit takes everything.
  void write(std::string_view bytes) override {
    auto& space = dos_.drives_[drive_].space_left;
    std::size_t n = bytes.size();
    if (space) n = std::min(n, *space);
    file_.content.append(bytes.substr(0, n));
    if (space) *space -= n;
    if (n < bytes.size()) {
      throw run_error(error_number::disk_full, "the disk is full while writing " + name_,
                      steps::save_directory_list);
    }
  }
  // Only logs the close, as write() has already put the bytes into the entry.
  void finish() override { dos_.log_.push_back("close " + name_); }

 private:
  dos_system& dos_;
  // Refers to an element of the parent's children vector, which adding another entry there may
  // move.
  dos_entry& file_;
  int drive_;
  std::string name_;
};

dos_system::dos_system() {
  // Indexing the map creates the drive's state. All 26 are made, whatever logical_drives_ says, so
  // at() finds any drive from A to Z.
  for (int d = 0; d < 26; ++d) drives_[d];
}

// A path without a leading backslash starts from the current directory of its own drive. With C:
// current in \WORK, "SRC\..\A.TXT" gives drive 2 and the names WORK, A.TXT. Going up from the root
// stays at the root. Nothing here checks that the names exist.
dos_system::resolved dos_system::resolve(const std::string& path) const {
  resolved r;
  std::string rest = path;
  if (rest.size() >= 2 && rest[1] == ':') {
    r.drive = drive_number(rest[0]);
    rest = rest.substr(2);
  } else {
    r.drive = current_drive_;
  }
  if (rest.empty() || rest[0] != '\\') r.names = drives_.at(r.drive).current;
  for (auto& name : split_names(rest)) {
    if (name == ".") continue;
    if (name == "..") {
      if (!r.names.empty()) r.names.pop_back();
      continue;
    }
    r.names.push_back(std::move(name));
  }
  return r;
}

// An empty list of names gives the drive's root. Files have no children, so a path that leads
// through a file gives null, like a missing name. Among entries of the same name the first one
// added is found.
const dos_entry* dos_system::find(int drive, const std::vector<std::string>& names) const {
  const auto d = drives_.find(drive);
  if (d == drives_.end()) return nullptr;
  const dos_entry* at = &d->second.root;
  for (const auto& name : names) {
    const auto& c = at->children;
    const auto it = std::find_if(c.begin(), c.end(),
                                 [&](const dos_entry& e) { return same_name(e.name, name); });
    if (it == c.end()) return nullptr;
    at = &*it;
  }
  return at;
}

dos_entry* dos_system::find(int drive, const std::vector<std::string>& names) {
  // Casting const away is sound because this overload runs on a non-const object, whose entries
  // are not const either.
  return const_cast<dos_entry*>(std::as_const(*this).find(drive, names));
}

// Drive 2 with UTIL and EDIT gives "C:\UTIL\EDIT"; no names give "C:\", the one case that ends in
// a backslash.
std::string dos_system::full_name(const resolved& r) const {
  std::string s(1, static_cast<char>('A' + r.drive));
  s += ":\\";
  for (std::size_t i = 0; i < r.names.size(); ++i) {
    if (i > 0) s += '\\';
    s += r.names[i];
  }
  return upper(s);
}

// The entry stays in the map, so a scripted failure repeats at each such call.
std::optional<int> dos_system::scripted_failure(call which, const resolved& r) const {
  const auto it = failures_.find({which, full_name(r)});
  if (it == failures_.end()) return std::nullopt;
  return it->second;
}

void dos_system::fail_with(int dos_code, run_step step, const std::string& doing,
                           const std::string& what) const {
  // A code without words of its own still shows its number at the end of the message: 3 gives
  // "path not found (3)", 15 gives "MS-DOS error (15)".
  const char* words = dos_code == dos::file_not_found   ? "file not found"
                      : dos_code == dos::path_not_found ? "path not found"
                      : dos_code == dos::access_denied  ? "access denied"
                                                        : "MS-DOS error";
  throw run_error(error_number::dos_error_base + dos_code,
                  doing + " " + what + ": " + words + " (" + std::to_string(dos_code) + ")", step);
}

void dos_system::add_directory(const std::string& path, std::uint8_t attributes) {
  // The directory bit is added here, so a caller may pass just attr::hidden and still get a
  // directory.
  add_file(path, {}, static_cast<std::uint8_t>(attributes | attr::directory));
}

void dos_system::add_file(const std::string& path, const std::string& content,
                          std::uint8_t attributes) {
  auto r = resolve(path);
  // Mistakes in a test's setup throw logic_error, not run_error, so they cannot pass for a
  // simulated MS-DOS failure.
  if (r.names.empty()) throw std::logic_error("no name in " + path);
  const std::string name = r.names.back();
  r.names.pop_back();
  dos_entry* parent = find(r.drive, r.names);
  if (parent == nullptr || !parent->is_directory()) throw std::logic_error("no parent for " + path);
  parent->children.push_back(dos_entry{name, attributes, content, {}});
  // Dates the entry with the simulated clock, from which file_age() later counts.
  written_[full_name(resolve(path))] = clock_;
}

void dos_system::add_volume_label(char drive, const std::string& label) {
  // The label is an ordinary entry of the root without the directory bit, so walks pass over it
  // and file_exists() denies it.
  drives_[drive_number(drive)].root.children.push_back(
      dos_entry{label, attr::volume_label, {}, {}});
}

// Sets the state without looking the directory up, unlike change_current_directory().
void dos_system::set_current_directory(const std::string& path) {
  const auto r = resolve(path);
  current_drive_ = r.drive;
  drives_[r.drive].current = r.names;
}

void dos_system::set_logical_drives(int count) { logical_drives_ = count; }

void dos_system::fail(call which, const std::string& path, int dos_code) {
  // The path is resolved now, so a relative one is tied to the directory current at setup, not at
  // the failing call.
  failures_[{which, full_name(resolve(path))}] = dos_code;
}

void dos_system::fill_disk_after(char drive, std::size_t bytes) {
  drives_[drive_number(drive)].space_left = bytes;
}

std::optional<std::string> dos_system::file(const std::string& path) const {
  const auto r = resolve(path);
  const dos_entry* e = find(r.drive, r.names);
  if (e == nullptr || e->is_directory()) return std::nullopt;
  return e->content;
}

std::string dos_system::current_directory_of(char drive) const {
  const int d = drive_number(drive);
  return full_name(resolved{d, drives_.at(d).current});
}

// A drive out of range changes nothing. The caller learns of it by comparing its number with the
// returned count, as change_directory() does.
int dos_system::select_disk(int drive) {
  if (drive >= 0 && drive < logical_drives_) current_drive_ = drive;
  return logical_drives_;
}

int dos_system::change_current_directory(const std::string& path) {
  const auto r = resolve(path);
  const dos_entry* e = find(r.drive, r.names);
  if (e == nullptr || !e->is_directory()) return dos::path_not_found;
  drives_[r.drive].current = r.names;
  return 0;
}

std::string dos_system::current_directory() const {
  return full_name(resolved{current_drive_, drives_.at(current_drive_).current});
}

drive_info dos_system::current_drive() {
  const std::string letter(1, static_cast<char>('A' + current_drive_));
  return drive_info{
      .list_name = letter, .designator = letter + ":", .root = letter + ":\\", .letter = letter[0]};
}

// Adds a backslash only where one is missing: "C:" and "C:\" both give "C:\UTIL" for the name
// util. The result is upper case, whatever the parts were.
std::string dos_system::join_path(std::string_view dir, std::string_view name) {
  std::string path(dir);
  if (path.empty() || path.back() != '\\') path.push_back('\\');
  path += name;
  return upper(path);
}

std::unique_ptr<directory_walk> dos_system::walk_drive(const std::string& designator) {
  // The backslash makes the walk start at the root; "C:" alone would mean that drive's current
  // directory.
  return std::make_unique<dos_directory_walk>(*this, designator + "\\");
}

bool dos_system::file_exists(const std::string& name) {
  const auto r = resolve(name);
  log_.push_back("find " + full_name(r));
  if (const auto code = scripted_failure(call::search, r)) {
    fail_with(*code, steps::file_exists, "cannot look for", name);
  }
  const dos_entry* e = find(r.drive, r.names);
  // A missing directory on the way gives false as well, not an error.
  return e != nullptr && (e->attributes & (attr::directory | attr::volume_label)) == 0;
}

namespace {

// A file that opens but cannot be read (a bad sector).
class unreadable_file final : public readable_file {
 public:
  unreadable_file(std::size_t size, int code, std::string name)
      : size_(size), code_(code), name_(std::move(name)) {}
  std::size_t size() const override { return size_; }
  std::size_t read_at(std::size_t, std::span<char>) const override {
    throw run_error(error_number::dos_error_base + code_, "MS-DOS error: cannot read " + name_,
                    steps::load_directory_list);
  }

 private:
  std::size_t size_;
  int code_;
  std::string name_;
};

}  // namespace

std::unique_ptr<readable_file> dos_system::open_file(const std::string& name) {
  const auto r = resolve(name);
  log_.push_back("read " + full_name(r));
  if (const auto code = scripted_failure(call::open, r)) {
    fail_with(*code, steps::load_directory_list, "cannot open", name);
  }
  auto dir = r.names;
  if (!dir.empty()) dir.pop_back();
  const dos_entry* parent = find(r.drive, dir);
  if (parent == nullptr || !parent->is_directory()) {
    fail_with(dos::path_not_found, steps::load_directory_list, "cannot open", name);
  }
  const dos_entry* e = find(r.drive, r.names);
  if (e == nullptr) fail_with(dos::file_not_found, steps::load_directory_list, "cannot open", name);
  if (e->is_directory())
    fail_with(dos::access_denied, steps::load_directory_list, "cannot open", name);
  if (const auto code = scripted_failure(call::read, r)) {
    return std::make_unique<unreadable_file>(e->content.size(), *code, name);
  }
  return std::make_unique<file_in_memory>(e->content);
}

std::unique_ptr<readable_file> dos_system::open_own_file(const std::string& name) {
  const auto r = resolve(name);
  log_.push_back("read " + full_name(r));
  const dos_entry* e = find(r.drive, r.names);
  if (scripted_failure(call::open, r) || e == nullptr || e->is_directory()) return nullptr;
  if (const auto code = scripted_failure(call::read, r)) {
    return std::make_unique<unreadable_file>(e->content.size(), *code, name);
  }
  return std::make_unique<file_in_memory>(e->content);
}

std::unique_ptr<file_writer> dos_system::replace_file(const std::string& name) {
  const auto r = resolve(name);
  log_.push_back("create " + full_name(r));
  if (const auto code = scripted_failure(call::create, r)) {
    fail_with(*code, steps::save_directory_list, "cannot create", name);
  }
  auto dir = r.names;
  // The root has no name to create, and back() below needs at least one.
  if (dir.empty()) fail_with(dos::access_denied, steps::save_directory_list, "cannot create", name);
  const std::string file_name = dir.back();
  dir.pop_back();
  dos_entry* parent = find(r.drive, dir);
  if (parent == nullptr || !parent->is_directory()) {
    fail_with(dos::path_not_found, steps::save_directory_list, "cannot create", name);
  }
  dos_entry* e = find(r.drive, r.names);
  if (e != nullptr && (e->is_directory() || (e->attributes & attr::read_only) != 0)) {
    fail_with(dos::access_denied, steps::save_directory_list, "cannot create", name);
  }
  if (e == nullptr) {
    parent->children.push_back(dos_entry{file_name, attr::archive, {}, {}});
    // The pointer is taken after push_back, which may move the vector's elements.
    e = &parent->children.back();
  }
  // The old bytes are gone before the first write, and the file is dated now, not when the writer
  // finishes.
  e->content.clear();
  written_[full_name(r)] = clock_;
  return std::make_unique<dos_writer>(*this, *e, r.drive, full_name(r));
}

// Nothing for a missing file, a directory or an entry without a date. A file written at clock 0 is
// 90 seconds old once the clock has moved on by 90.
std::optional<std::chrono::seconds> dos_system::file_age(const std::string& name) {
  const auto r = resolve(name);
  const dos_entry* e = find(r.drive, r.names);
  const auto written = written_.find(full_name(r));
  if (e == nullptr || e->is_directory() || written == written_.end()) return std::nullopt;
  return clock_ - written->second;
}

void dos_system::change_directory(const std::string& path) {
  // Select the drive first, then change its directory from the root; on
  // failure the drive that was current is selected again.
  const int remembered = current_default_drive();
  log_.push_back("change " + path);
  if (path.size() >= 2 && path[1] == ':') {
    const int d = drive_number(path[0]);
    // Drives count from 0, so with 5 drives E: is 4 and passes, while F: is 5 and raises the
    // error; select_disk() has then left the current drive alone.
    if (d >= select_disk(d)) {
      throw run_error(error_number::no_such_drive,
                      "there is no drive " + path.substr(0, 2) + " on this system",
                      steps::change_directory);
    }
  }
  // Without its prefix the path applies to the drive just selected. "D:" alone leaves nothing, so
  // only the drive changes.
  const std::string rest = path.size() >= 2 && path[1] == ':' ? path.substr(2) : path;
  if (rest.empty() || rest == ".") return;
  if (const int code = change_current_directory(rest); code != 0) {
    select_disk(remembered);
    fail_with(code, steps::change_directory, "cannot change to the directory", path);
  }
}

std::string dos_system::command_line() {
  // The tail is at most 127 bytes; leading blanks and tabs are skipped.
  const std::string tail = tail_.substr(0, 127);
  const auto start = tail.find_first_not_of(" \t");
  return start == std::string::npos ? std::string{} : tail.substr(start);
}

program_location_info dos_system::program_location() {
  if (dos_major_ < 3) return {};
  // Keeps everything up to and including the last backslash or colon: "C:\LEAP\LEAP.EXE" gives
  // "C:\LEAP\". A bare file name or a version below 3 gives an empty location.
  const auto split = program_file_.find_last_of("\\:");
  if (split == std::string::npos) return {};
  return {program_file_.substr(0, split + 1)};
}

void dos_system::hand_over_directory(const std::string&) {}

}  // namespace leap::pc
