#include "goods/pool_lock.h"

namespace prunko {
namespace {

// How many pool locks the calling thread holds.
thread_local int held_by_this_thread = 0;

}  // namespace

void PoolLock::lock() {
  mutex_.lock();
  ++held_by_this_thread;
}

void PoolLock::unlock() {
  --held_by_this_thread;
  mutex_.unlock();
}

bool PoolLock::HeldByThisThread() { return held_by_this_thread > 0; }

}  // namespace prunko
