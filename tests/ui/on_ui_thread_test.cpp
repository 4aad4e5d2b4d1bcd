/*
 * Checks how RunOnUiThread hands a callable from any thread to the thread of QCoreApplication,
 * bound to a QObject context. With Delivery::kPost the caller returns at once and the callable
 * runs on a later event round, even when the caller is the UI thread. With Delivery::kWait a
 * worker blocks until the UI thread has run it, while on the UI thread it runs inline. A post
 * whose context is destroyed before delivery never runs. Waiting while this thread holds PoolLock
 * ends the process.
 */
#include "ui/on_ui_thread.h"

#include <QCoreApplication>
#include <QObject>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>

#include "goods/pool_lock.h"
#include "support/test_support.h"
#include "support/widget_helpers.h"

namespace prunko {
namespace {

using namespace std::chrono_literals;

// The thread that owns the application object, which is the thread these tests pump.
QThread* UiThread() { return QCoreApplication::instance()->thread(); }

TEST(RunOnUiThread, APostFromAWorkerRunsLaterOnTheUiThreadAndNeverHoldsTheWorker) {
  QObject context;
  std::atomic<QThread*> ran_on{nullptr};
  std::atomic<bool> returned{false};
  std::thread worker([&] {
    RunOnUiThread(&context, Delivery::kPost, [&] { ran_on = QThread::currentThread(); });
    returned = true;
  });
  // The UI thread handles no events meanwhile: a post that waited would hang.
  EXPECT_TRUE(test::WaitUntil([&] { return returned.load(); }));
  worker.join();
  // Nothing ran before pumping, so the post only queued the callable.
  EXPECT_EQ(ran_on.load(), nullptr);
  EXPECT_TRUE(test::PumpUntil([&] { return ran_on.load() != nullptr; }));
  EXPECT_EQ(ran_on.load(), UiThread());
}

TEST(RunOnUiThread, AWaitFromAWorkerReturnsOnlyOnceTheUiThreadRanIt) {
  QObject context;
  std::atomic<bool> ran{false};
  std::atomic<bool> ran_before_return{false};
  std::atomic<bool> returned{false};
  std::thread worker([&] {
    RunOnUiThread(&context, Delivery::kWait, [&] {
      std::this_thread::sleep_for(20ms);  // the worker must still be waiting
      ran = QThread::currentThread() == UiThread();
    });
    // Read after RunOnUiThread returned. Because the callable sleeps 20 ms first, true proves the
    // wait lasted until the UI thread finished it.
    ran_before_return = ran.load();
    returned = true;
  });
  EXPECT_TRUE(test::PumpUntil([&] { return returned.load(); }));
  worker.join();
  EXPECT_TRUE(ran_before_return);
}

TEST(RunOnUiThread, OnTheUiThreadAWaitRunsAtOnceAndAPostStillQueues) {
  QObject context;
  int waited = 0;
  int posted = 0;
  RunOnUiThread(&context, Delivery::kWait, [&] { ++waited; });
  EXPECT_EQ(waited, 1);
  RunOnUiThread(&context, Delivery::kPost, [&] { ++posted; });
  EXPECT_EQ(posted, 0);  // never inside its caller, which may hold a lock the call takes
  EXPECT_TRUE(test::PumpUntil([&] { return posted == 1; }));
}

TEST(RunOnUiThread, APostToAContextDestroyedBeforeItRunsIsDropped) {
  auto context = std::make_unique<QObject>();
  bool ran = false;
  std::thread worker([&] { RunOnUiThread(context.get(), Delivery::kPost, [&] { ran = true; }); });
  worker.join();
  // The context goes away after the post but before any event round. Two rounds then give a queued
  // delivery every chance to run.
  context.reset();
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  EXPECT_FALSE(ran);
}

TEST(RunOnUiThreadDeathTest, WaitingUnderPoolLockStopsTheProgram) {
  QObject context;
  PoolLock pool_lock;
  const auto wait_under_lock = [&] {
    std::lock_guard lock(pool_lock);
    RunOnUiThread(&context, Delivery::kWait, [] {});
  };
  // EXPECT_DEATH runs this in a child process. The child must die with a message containing
  // "holding pool_lock".
  EXPECT_DEATH(wait_under_lock(), "holding pool_lock");
  // Posting under the lock is allowed, and the lock is known to be free again.
  {
    std::lock_guard lock(pool_lock);
    EXPECT_TRUE(PoolLock::HeldByThisThread());
    RunOnUiThread(&context, Delivery::kPost, [] {});
  }
  // HeldByThisThread tracks the lock per thread, so it reads false once the guard's scope ends.
  EXPECT_FALSE(PoolLock::HeldByThisThread());
}

}  // namespace
}  // namespace prunko
