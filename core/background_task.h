#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

namespace prunko {

// A worker that runs once on a thread of its own (the groups list, the
// stale-cache clean-up, the start-up session query).
//
// Threads: Start and Finished from any thread, neither waits. Join waits
// for the work: call it only once Finished() is true, or from a thread the
// work never waits for (the UI thread serves its events until Finished()).
class BackgroundTask {
 public:
  BackgroundTask() = default;
  // Joins: see above.
  ~BackgroundTask() { Join(); }
  BackgroundTask(const BackgroundTask&) = delete;
  BackgroundTask& operator=(const BackgroundTask&) = delete;

  // Runs `work` on a new thread, unless the work of an earlier start is
  // still running; whether it started.
  bool Start(std::function<void()> work) {
    std::lock_guard lock(mutex_);
    if (!finished_) return false;
    if (thread_.joinable()) thread_.join();
    finished_ = false;
    thread_ = std::thread([this, work = std::move(work)] {
      work();
      finished_ = true;
    });
    return true;
  }
  // The work has returned, or never started.
  bool Finished() const { return finished_; }
  void Join() {
    std::lock_guard lock(mutex_);
    if (thread_.joinable()) thread_.join();
  }

 private:
  std::mutex mutex_;
  std::atomic<bool> finished_{true};
  std::thread thread_;
};

}  // namespace prunko
