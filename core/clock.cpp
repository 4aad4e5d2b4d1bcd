/*
 * Implements the real clock behind Clock and the Event used with it. CurrentClock returns the
 * clock installed by SetClock, or a process-wide RealClock built on first use; the atomic pointer
 * lets workers read it while a test swaps it. Event keeps its flag under its own mutex and
 * condition variable. Its real-time waits either consume an auto-reset event or leave it as it is.
 */
#include "core/clock.h"

#include <QElapsedTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "core/no_destructor.h"

namespace prunko {
namespace {

class RealClock final : public Clock {
 public:
  RealClock() { timer_.start(); }
  // Milliseconds since this clock was built, from a monotonic timer, so wall-clock changes do not
  // move it.
  qint64 TickCount() override { return timer_.elapsed(); }
  QDateTime LocalNow() override { return QDateTime::currentDateTime(); }
  void Sleep(qint64 ms) override {
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  }
  bool Wait(Event& event, qint64 timeout_ms) override { return event.WaitRealFor(timeout_ms); }
  // A negative pause is clamped to 0, because WaitSetFor would take a negative time-out as no
  // limit.
  bool SleepUnless(const Event& stop, qint64 ms) override { return stop.WaitSetFor(std::max<qint64>(ms, 0)); }

 private:
  QElapsedTimer timer_;
};

RealClock& TheRealClock() {
  static NoDestructor<RealClock> clock;
  return *clock;
}

std::atomic<Clock*> installed_clock{nullptr};

}  // namespace

Clock& CurrentClock() {
  Clock* clock = installed_clock.load(std::memory_order_acquire);
  // The acquire load pairs with the release store in SetClock, so a clock installed on one thread
  // is seen whole on another.
  return clock ? *clock : TheRealClock();
}

void SetClock(Clock* clock) { installed_clock.store(clock, std::memory_order_release); }

Clock* InstalledClock() { return installed_clock.load(std::memory_order_acquire); }

void Event::Set() {
  {
    std::lock_guard lock(mutex_);
    set_ = true;
  }
  // A manual event wakes every waiter. An auto-reset event wakes one, and that waiter clears the
  // flag in WaitRealFor.
  if (manual_) {
    cv_.notify_all();
  } else {
    cv_.notify_one();
  }
}

void Event::Reset() {
  std::lock_guard lock(mutex_);
  set_ = false;
}

bool Event::IsSet() const {
  std::lock_guard lock(mutex_);
  return set_;
}

bool Event::TryTake() {
  std::lock_guard lock(mutex_);
  if (!set_) return false;
  if (!manual_) set_ = false;
  return true;
}

bool Event::WaitLocked(std::unique_lock<std::mutex>& lock, qint64 timeout_ms) const {
  const auto is_set = [this] { return set_; };
  if (timeout_ms < 0) {
    // The predicate form rechecks the flag after spurious wake-ups; with no limit it returns only
    // once the event is set.
    cv_.wait(lock, is_set);
    return true;
  }
  return cv_.wait_for(lock, std::chrono::milliseconds(timeout_ms), is_set);
}

bool Event::WaitSetFor(qint64 timeout_ms) const {
  std::unique_lock lock(mutex_);
  return WaitLocked(lock, timeout_ms);
}

bool Event::WaitRealFor(qint64 timeout_ms) {
  std::unique_lock lock(mutex_);
  if (!WaitLocked(lock, timeout_ms)) return false;
  // The flag is cleared under the same lock as the wait, so only one waiter can take an auto-reset
  // event.
  if (!manual_) set_ = false;
  return true;
}

}  // namespace prunko
