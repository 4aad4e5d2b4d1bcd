#pragma once

#include <QMetaObject>
#include <QObject>
#include <QThread>

#include <chrono>
#include <functional>
#include <utility>

#include "goods/pool_lock.h"

namespace prunko {

// How a worker's report reaches the UI thread, as the platform's window
// messages do: kPost queues the call and returns at once (PostMessage);
// kWait returns only once the UI thread has run it (SendMessage).
enum class Delivery { kPost, kWait };

// Stops the program: a wait for the UI thread while the caller holds
// pool_lock can deadlock, since the UI thread takes that lock itself.
[[noreturn]] void RefuseToWaitUnderPoolLock();

// Runs `fn` on the thread of `context` (for a widget, the UI thread). Like
// the messages it stands for, kPost always queues, even on that thread, so
// that `fn` never runs inside its caller; kWait on that thread calls `fn`
// directly, as SendMessage does for a window of one's own thread. A queued
// call is dropped when `context` is destroyed before it runs. kWait
// refuses to start while the caller holds pool_lock.
template <typename Fn>
void RunOnUiThread(QObject* context, Delivery delivery, Fn fn) {
  if (delivery == Delivery::kPost) {
    QMetaObject::invokeMethod(context, std::move(fn), Qt::QueuedConnection);
    return;
  }
  if (PoolLock::HeldByThisThread()) RefuseToWaitUnderPoolLock();
  if (QThread::currentThread() == context->thread()) {
    fn();
    return;
  }
  QMetaObject::invokeMethod(context, std::move(fn), Qt::BlockingQueuedConnection);
}

// Serves the UI thread's events until `done` holds or `bound` has passed in
// real time: how the UI thread waits for a worker that may be waiting for
// it. True when `done` held.
bool ServeEventsUntil(const std::function<bool()>& done, std::chrono::milliseconds bound);

}  // namespace prunko
