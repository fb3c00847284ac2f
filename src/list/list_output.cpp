#include "list/list_output.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace leap {

namespace {

// Making lines is a few times faster than writing them, so a few threads
// keep the writer busy.
constexpr std::size_t most_makers = 4;

std::string lines_of(const text_arena& paths, std::size_t first, std::size_t end,
                     list_escapes escapes) {
  std::string lines;
  for (std::size_t i = first; i < end; ++i) append_line(lines, paths[i], escapes);
  return lines;
}

// One slice's lines, made by some thread and written by the calling one.
struct slice {
  std::string lines;
  std::exception_ptr failure;
  std::atomic<bool> ready{false};
};

// The slices of one save and the threads that make them. Slices are handed
// out in order; a thread waits while the slice it took is too far ahead of
// the one being written. The waits are on a condition variable, not with
// std::atomic::wait, which loses wake-ups where the C++ library has no
// futex to build it on (MinGW's): a save would hang.
class slice_makers {
 public:
  slice_makers(const text_arena& paths, list_escapes escapes, std::size_t slice_records)
      : paths_(paths),
        escapes_(escapes),
        slice_records_(slice_records),
        slices_((paths.size() + slice_records - 1) / slice_records) {}

  slice_makers(const slice_makers&) = delete;
  slice_makers& operator=(const slice_makers&) = delete;

  ~slice_makers() {
    // However the writing ended, no thread is left waiting or running.
    {
      const std::lock_guard lock(mutex_);
      written_.store(stopped);
    }
    changed_.notify_all();
    threads_.clear();
  }

  // Starts up to `count` threads; false when none could be started.
  bool start(std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
      try {
        threads_.emplace_back([this] { make_slices(); });
      } catch (const std::system_error&) {
        break;  // fewer threads, or none
      }
    }
    return !threads_.empty();
  }

  void write_all(file_writer& out) {
    for (std::size_t i = 0; i < slices_.size(); ++i) {
      slice& s = slices_[i];
      {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return s.ready.load(); });
      }
      if (s.failure) std::rethrow_exception(s.failure);
      out.write(s.lines);
      std::string().swap(s.lines);  // its memory goes back at once
      {
        const std::lock_guard lock(mutex_);
        written_.store(i + 1);
      }
      changed_.notify_all();
    }
  }

 private:
  static constexpr std::size_t stopped = SIZE_MAX / 2;

  void make_slices() {
    // One slice made ahead of each thread's is enough to keep the writer
    // busy; more would only hold more text.
    const std::size_t ahead = most_makers + 1;
    for (;;) {
      const std::size_t i = next_.fetch_add(1);
      if (i >= slices_.size()) return;
      {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return i < written_.load() + ahead; });
      }
      if (written_.load() >= stopped) return;
      slice& s = slices_[i];
      try {
        const std::size_t first = i * slice_records_;
        s.lines =
            lines_of(paths_, first, std::min(first + slice_records_, paths_.size()), escapes_);
      } catch (...) {
        s.failure = std::current_exception();
      }
      {
        const std::lock_guard lock(mutex_);
        s.ready.store(true);
      }
      changed_.notify_all();
    }
  }

  const text_arena& paths_;
  const list_escapes escapes_;
  const std::size_t slice_records_;
  std::vector<slice> slices_;
  std::atomic<std::size_t> next_{0};
  std::atomic<std::size_t> written_{0};  // slices written, or `stopped`
  // Guards the changes of written_ and of a slice's ready that a thread
  // waits for, so that none is missed.
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::jthread> threads_;  // last: they end before the rest goes
};

}  // namespace

void write_list_lines(file_writer& out, const text_arena& paths, list_escapes escapes,
                      std::size_t slice_records) {
  slice_records = std::max<std::size_t>(slice_records, 1);
  if (paths.size() > slice_records) {
    const std::size_t cores = std::max(2u, std::thread::hardware_concurrency());
    const std::size_t slices = (paths.size() + slice_records - 1) / slice_records;
    slice_makers makers(paths, escapes, slice_records);
    if (makers.start(std::min({cores - 1, most_makers, slices}))) {
      makers.write_all(out);
      return;
    }
  }
  // One slice, or no thread to be had: slice by slice on this thread.
  for (std::size_t first = 0; first < paths.size(); first += slice_records) {
    out.write(lines_of(paths, first, std::min(first + slice_records, paths.size()), escapes));
  }
}

}  // namespace leap
