#pragma once

#include <mutex>

namespace prunko {

// pool_lock: guards the goods pool. While it is held no request goes out
// and no message goes to the UI thread: the UI thread takes the lock itself
// to handle several of those messages, so waiting for it here deadlocks.
// The lock knows whether the calling thread holds it, which lets every such
// wait refuse to start (see RunOnUiThread). Use it as a BasicLockable:
//   std::lock_guard lock(pool_lock);
class PoolLock {
 public:
  PoolLock() = default;
  PoolLock(const PoolLock&) = delete;
  PoolLock& operator=(const PoolLock&) = delete;

  void lock();
  void unlock();

  // Whether the calling thread holds any pool lock.
  static bool HeldByThisThread();

 private:
  std::mutex mutex_;
};

}  // namespace prunko
