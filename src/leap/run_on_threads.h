// Work split over threads for the steps that go through a whole list: the
// list's reading and the search among the directories a walk stored.
#pragma once

#include <algorithm>
#include <cstddef>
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

}  // namespace leap
