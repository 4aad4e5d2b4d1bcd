/*
 * Keeps a frozen time that only sleeps, timed-out waits, SetLocalNow and Advance move, and sleeps,
 * timed-out waits and Advance move the tick count and local time together by the same amount. One
 * mutex guards the time, the records and the hooks. Each hook is copied under the lock and called
 * after it is released, so a hook may block in real time or call back into the clock without
 * deadlocking.
 */
#include "support/fake_clock.h"

namespace prunko {

FakeClock::FakeClock(const QDateTime& local_now) : local_now_(local_now) {}

qint64 FakeClock::TickCount() {
  std::lock_guard lock(mutex_);
  return ticks_;
}

QDateTime FakeClock::LocalNow() {
  std::lock_guard lock(mutex_);
  return local_now_;
}

void FakeClock::Sleep(qint64 ms) {
  std::function<void(qint64)> hook;
  {
    std::lock_guard lock(mutex_);
    if (keep_records_) sleeps_.push_back(ms);
    // Every sleep is recorded, even one of zero or less, but only a positive one moves the time.
    if (ms > 0) {
      ticks_ += ms;
      local_now_ = local_now_.addMSecs(ms);
    }
    hook = sleep_hook_;
  }
  if (hook) hook(ms);
}

bool FakeClock::SleepUnless(const Event& stop, qint64 ms) {
  if (stop.IsSet()) return true;
  std::function<void(const Event&, qint64)> hook;
  {
    std::lock_guard lock(mutex_);
    hook = pause_hook_;
  }
  if (hook) hook(stop, ms);
  Sleep(ms);
  return stop.IsSet();
}

bool FakeClock::Wait(Event& event, qint64 timeout_ms) {
  std::function<void(qint64)> hook;
  {
    std::lock_guard lock(mutex_);
    hook = wait_hook_;
  }
  if (hook && timeout_ms >= 0) hook(timeout_ms);
  if (event.TryTake()) return true;
  // A negative time-out means no time-out: the call blocks for real, moves no time and records
  // nothing.
  if (timeout_ms < 0) return event.WaitRealFor(-1);
  std::lock_guard lock(mutex_);
  if (keep_records_) timed_out_waits_.push_back(timeout_ms);
  ticks_ += timeout_ms;
  local_now_ = local_now_.addMSecs(timeout_ms);
  return false;
}

void FakeClock::HoldWaitsFrom(qint64 from_ms, const Event& release) {
  SetWaitHook([from_ms, &release](qint64 timeout_ms) {
    // release is held by reference, so it must stay alive for as long as this hook is installed. A
    // wait shorter than from_ms passes at once.
    if (timeout_ms >= from_ms) release.WaitSetFor(30000);
  });
}

void FakeClock::SetPauseHook(std::function<void(const Event& stop, qint64 ms)> hook) {
  std::lock_guard lock(mutex_);
  pause_hook_ = std::move(hook);
}

void FakeClock::SetSleepHook(std::function<void(qint64 ms)> hook) {
  std::lock_guard lock(mutex_);
  sleep_hook_ = std::move(hook);
}

void FakeClock::SetWaitHook(std::function<void(qint64 timeout_ms)> hook) {
  std::lock_guard lock(mutex_);
  wait_hook_ = std::move(hook);
}

void FakeClock::SetLocalNow(const QDateTime& local_now) {
  std::lock_guard lock(mutex_);
  local_now_ = local_now;
}

void FakeClock::Advance(qint64 ms) {
  std::lock_guard lock(mutex_);
  ticks_ += ms;
  local_now_ = local_now_.addMSecs(ms);
}

std::vector<qint64> FakeClock::Sleeps() const {
  std::lock_guard lock(mutex_);
  return sleeps_;
}

std::vector<qint64> FakeClock::TimedOutWaits() const {
  std::lock_guard lock(mutex_);
  return timed_out_waits_;
}

void FakeClock::KeepRecords(bool keep) {
  std::lock_guard lock(mutex_);
  keep_records_ = keep;
}

}  // namespace prunko
