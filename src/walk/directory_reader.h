// The platform's part of the ordered walk: opening one directory and reading
// its subdirectories. The walk engine (walk_engine.h) does everything else
// (the order, the threads, the failures in the sequential walk's place, the
// share of open directories) the same way on every platform.
//
// A reader is called from several threads at once, each with its own
// `buffer`; it keeps no state of its own between calls except what it was
// made with. Two ways of opening a directory are asked for:
//
// - below an open parent (open_below): POSIX's openat, one step of a path
//   lookup, no limit on the length of a path. Each thread keeps a few
//   parents open while their subdirectories are opened, its share of what
//   plan() allows, and beyond that opens a directory name by name from the
//   nearest one above it, or from the root's handle. A handle is used only
//   on the thread that opened it, but for the root's, opened before any
//   worker starts.
// - by its whole path (open_path): for the root, and for every directory
//   when plan() says whole_paths (Windows, which has no openat: there
//   open_path may start FindFirstFileExW and read() carry on with
//   FindNextFileW). The path is the root as given, then the names, each after
//   separator() unless the root already ends with it.
//
// A failure is the platform's own code (errno on POSIX, GetLastError on
// Windows), always above 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace leap {

// How many threads and open directories a walk may use.
struct handle_plan {
  int workers = 0;           // reading threads besides the walker
  int parents = 0;           // parents' handles that may stay open at once
  bool whole_paths = false;  // no root handle: each directory opened by its whole path
};

// Receives the subdirectories of one directory, in the order the file system
// gives them ("." and ".." left out; the engine leaves out other names that
// begin with "." itself).
class subdirectory_sink {
 public:
  // `name.data()` is followed by a NUL byte; valid only during the call.
  // `enter` is false for a directory that is stored but never listed
  // (another file system's mount point, a reparse point). `marks` is handed
  // back to read() when this subdirectory is read (POSIX: the mount points
  // below it), or null.
  virtual void subdirectory(std::string_view name, bool enter, const void* marks) = 0;

 protected:
  ~subdirectory_sink() = default;
};

class directory_reader {
 public:
  // An open directory: a descriptor on POSIX, whatever the reader likes
  // (a pointer, for instance) elsewhere.
  using handle = std::intptr_t;
  static constexpr handle no_handle = -1;

  struct opened {
    handle dir = no_handle;
    int error = 0;  // 0, or why dir could not be opened
  };

  virtual ~directory_reader() = default;

  // Called first on each reading thread besides the walker, before it opens
  // anything. POSIX: the thread blocks signals (they go to the program's
  // own threads), and on Linux takes a copy of the descriptor table for
  // itself, so that its opens and closes do not take the lock of the table
  // every other thread shares.
  virtual void begin_reader_thread() {}

  // The threads and open directories for a walk that asks for `workers`
  // reading threads besides the walker.
  virtual handle_plan plan(int workers) = 0;
  // The character between a directory's path and a subdirectory's name.
  virtual char separator() const = 0;
  // What read() is given for the root (see subdirectory_sink), or null.
  virtual const void* root_marks() const = 0;

  // Opens a directory by its whole path, never through a symbolic link.
  virtual opened open_path(const std::string& path) = 0;
  // Opens `name` (NUL-terminated) in the open directory `parent`, not
  // following it if it is a symbolic link. Only called when plan() does not
  // say whole_paths.
  virtual opened open_below(handle parent, const char* name) = 0;
  // Opens `names` (NUL-terminated: several names, each after separator())
  // below the open directory `parent` in one call, as open_below would open
  // them one at a time: no symbolic link followed on the way. {no_handle, 0}
  // when the reader cannot (the engine then opens them one at a time).
  virtual opened open_below_path(handle, const char*) { return {}; }
  // Reads the subdirectories of the open directory `dir` into `sink`;
  // `marks` is what was given with it. Returns 0, or the code of a read that
  // failed (the subdirectories before it were handed on).
  virtual int read(handle dir, const void* marks, std::vector<char>& buffer,
                   subdirectory_sink& sink) = 0;
  virtual void close(handle dir) = 0;

  // Whether a directory that failed with `error` is stored but not walked,
  // and the walk goes on: one the user may not read, or one that vanished or
  // stopped being a directory since its parent was read.
  virtual bool stored_not_walked(int error) const = 0;
  // Throws the run_error of a directory that could not be read.
  [[noreturn]] virtual void throw_failure(int error, const std::string& path) const = 0;
};

}  // namespace leap
