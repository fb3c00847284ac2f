// A mutex that tries for a while before it sleeps. The walk's lock is held
// for well under a microsecond at a time, by many threads: a thread that
// finds it taken and goes to sleep at once (as a plain mutex does) costs two
// system calls and a wake-up, many times what the wait would have been.
#pragma once

#include <mutex>
#include <thread>

namespace leap {

class spinning_mutex {
 public:
  void lock() {
    constexpr int tries = 128;
    constexpr int yields = 16;
    for (int i = 0; i < tries; ++i) {
      if (mutex_.try_lock()) return;
    }
    for (int i = 0; i < yields; ++i) {
      std::this_thread::yield();
      if (mutex_.try_lock()) return;
    }
    mutex_.lock();
  }
  bool try_lock() { return mutex_.try_lock(); }
  void unlock() { mutex_.unlock(); }

 private:
  std::mutex mutex_;
};

}  // namespace leap
