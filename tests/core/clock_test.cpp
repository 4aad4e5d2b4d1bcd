/*
 * Checks the Event's manual and auto reset and its real timed waits. It also checks that a
 * FakeClock installed with ScopedClock records sleeps and timed-out waits and advances its own
 * time by them without taking real time, including from several threads at once.
 */
#include "core/clock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "support/fake_clock.h"
#include "support/test_support.h"

namespace prunko {
namespace {

TEST(Event, ManualAndAutoReset) {
  Event manual(EventReset::kManual);
  EXPECT_FALSE(manual.TryTake());
  manual.Set();
  EXPECT_TRUE(manual.Wait(0));
  EXPECT_TRUE(manual.Wait(0));  // stays set
  manual.Reset();
  EXPECT_FALSE(manual.Wait(0));

  Event automatic(EventReset::kAuto, true);
  // An auto-reset event created set lets one wait through and then clears.
  EXPECT_TRUE(automatic.Wait(0));
  EXPECT_FALSE(automatic.Wait(0));  // one waiter took it
}

TEST(Event, RealWaitIsBoundedAndWakesOnSet) {
  Event event(EventReset::kAuto);
  EXPECT_FALSE(event.Wait(20));
  std::thread setter([&] { event.Set(); });
  // A wait of -1 has no bound and returns once the other thread sets the event.
  EXPECT_TRUE(event.Wait(-1));
  setter.join();
}

TEST(FakeClock, SleepsAndTimedOutWaitsTakeNoRealTime) {
  FakeClock clock(QDateTime(QDate(2018, 1, 5), QTime(23, 59, 0)));
  ScopedClock use(clock);
  Event stop(EventReset::kManual);
  const auto started = std::chrono::steady_clock::now();

  CurrentClock().Sleep(60000);
  EXPECT_FALSE(stop.Wait(5 * 60 * 1000));
  stop.Set();
  EXPECT_TRUE(stop.Wait(5 * 60 * 1000));  // a set event is not waited for

  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(1));
  EXPECT_EQ(clock.Sleeps(), std::vector<qint64>{60000});
  EXPECT_EQ(clock.TimedOutWaits(), std::vector<qint64>{300000});
  // 60000 ms slept plus the 300000 ms timed-out wait give 360000. The wait on the set event adds
  // nothing.
  EXPECT_EQ(CurrentClock().TickCount(), 360000);
  // 23:59:00 plus six minutes is 00:05:00 the next day.
  EXPECT_EQ(CurrentClock().LocalNow(), QDateTime(QDate(2018, 1, 6), QTime(0, 5, 0)));
}

TEST(FakeClock, ThreadsShareItSafely) {
  FakeClock clock;
  ScopedClock use(clock);
  Event go(EventReset::kManual);
  std::atomic<int> woke{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < 4; ++i) {
    threads.emplace_back([&] {
      for (int k = 0; k < 100; ++k) CurrentClock().Sleep(10);
      if (go.Wait(-1)) ++woke;
    });
  }
  go.Set();
  for (auto& t : threads) t.join();
  EXPECT_EQ(woke.load(), 4);
  // 4 threads × 100 sleeps × 10 ms = 4000 ms over 400 recorded sleeps, with none lost between
  // threads.
  EXPECT_EQ(clock.TickCount(), 4000);
  EXPECT_EQ(clock.Sleeps().size(), 400u);
}

}  // namespace
}  // namespace prunko
