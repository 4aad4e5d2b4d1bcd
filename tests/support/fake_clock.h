#pragma once

#include <QDateTime>

#include <functional>
#include <mutex>
#include <vector>

#include "core/clock.h"

namespace prunko {

// A clock for tests: time stands still until a sleep, a timed-out wait or the
// test moves it. Sleeps and waits return at once and are recorded, so a test
// can assert "slept 60000 ms" without waiting for it. Thread-safe.
class FakeClock final : public Clock {
 public:
  explicit FakeClock(const QDateTime& local_now = QDateTime(QDate(2018, 1, 5), QTime(9, 0, 0)));

  qint64 TickCount() override;
  QDateTime LocalNow() override;
  void Sleep(qint64 ms) override;
  // A set event returns true at once. An unset one with a time-out moves the
  // time on by it and returns false; without a time-out it waits for real.
  bool Wait(Event& event, qint64 timeout_ms) override;
  // A set stop returns true at once, with no time passed. Otherwise the
  // pause hook runs first (a test may hold the pause there, in real time,
  // until the stop comes, as a long pause would last), then a sleep as
  // above (recorded, the sleep hook called), after which the stop is
  // looked at again: one that came meanwhile cut the pause short.
  bool SleepUnless(const Event& stop, qint64 ms) override;

  // Called with every sleep, after the time moved on and outside the
  // clock's lock (a simulated desktop journals them).
  void SetSleepHook(std::function<void(qint64 ms)> hook);
  // Called at the start of every timed wait, before the event is looked at
  // (a test may hold the waiting thread there until it has set the event).
  void SetWaitHook(std::function<void(qint64 timeout_ms)> hook);
  // Timed waits of at least `from_ms` last, in real time (30 s at most),
  // until `release` is set, as a worker's long waits do on the real clock:
  // passed at once, they would move the shared time on under the other
  // threads (past a request's time-out, a pass falling due). Replaces the
  // wait hook.
  void HoldWaitsFrom(qint64 from_ms, const Event& release);
  // Called at the start of every pause that a stop cuts short.
  void SetPauseHook(std::function<void(const Event& stop, qint64 ms)> hook);

  void SetLocalNow(const QDateTime& local_now);
  void Advance(qint64 ms);
  // What was slept, and the time-outs of the waits that ran out, in order.
  std::vector<qint64> Sleeps() const;
  std::vector<qint64> TimedOutWaits() const;
  // Whether both are kept (at the start they are): a long run keeps
  // neither.
  void KeepRecords(bool keep);

 private:
  mutable std::mutex mutex_;
  QDateTime local_now_;
  qint64 ticks_ = 0;
  std::vector<qint64> sleeps_;
  std::vector<qint64> timed_out_waits_;
  bool keep_records_ = true;
  std::function<void(qint64)> sleep_hook_;
  std::function<void(qint64)> wait_hook_;
  std::function<void(const Event&, qint64)> pause_hook_;
};

}  // namespace prunko
