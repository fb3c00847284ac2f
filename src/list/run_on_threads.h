// Work split over threads for the steps that go through a whole list: the
// list's reading and the search among the directories a walk stored.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

namespace leap {

// Runs `work(i)` for every index below `count`, the first on the calling
// thread and each other one on a thread of its own (on the calling thread
// too when no thread can be had), and returns when all are done. `work`
// must not throw: a failure is kept and given to the calling thread.
template <class Work>
void run_on_threads(std::size_t count, const Work& work) {
  std::vector<std::jthread> threads;
  for (std::size_t i = 1; i < count; ++i) {
    try {
      threads.emplace_back([&work, i] { work(i); });
    } catch (const std::system_error&) {
      work(i);
    }
  }
  if (count > 0) work(0);
}

// How many threads `items` are shared out to when each should get at least
// `fewest` of them: at most one per core.
inline std::size_t thread_count_for(std::size_t items, std::size_t fewest) {
  const std::size_t cores = std::max(1u, std::thread::hardware_concurrency());
  return std::clamp<std::size_t>(items / fewest, 1, cores);
}

// The first part of a file, in file order, found to end the reading there
// (a bad line, the file's end): the parts after it need not be read to the
// end, since what they give is dropped.
class first_stopped_part {
 public:
  void found(std::size_t part) {
    std::size_t seen = first_.load();
    while (part < seen && !first_.compare_exchange_weak(seen, part)) {
    }
  }
  bool before(std::size_t part) const { return first_.load(std::memory_order_relaxed) < part; }

 private:
  std::atomic<std::size_t> first_{SIZE_MAX};
};

}  // namespace leap
