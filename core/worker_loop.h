#pragma once

#include <QString>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

#include "core/clock.h"

namespace prunko {

// One worker thread of the program (the send thread, the goods monitor, the
// pool's save thread and picture worker): it runs its turn again and again,
// waiting on the clock between turns, until it is stopped.
//
// Threads: Start, Stop and Wake may be called from any thread. Stop and
// Wake never wait; Start waits at most for a thread past its last turn to
// run its end hook, which waits for nobody. So the UI thread may call them
// while the worker waits for it. Join waits for the worker: call it only
// once Finished() is true, or from a thread the worker never waits for. The
// turn and the hooks run on the worker.
class WorkerLoop {
 public:
  struct Body {
    std::function<void()> begin = nullptr;  // first, on the thread (its log line)
    // One turn; returns how long to wait before the next, in ms.
    std::function<qint64()> turn = nullptr;
    std::function<void()> end = nullptr;  // last, once the thread saw its stop
    // Written to the error file and the log when a turn throws
    // ("GoodsManager::ThreadWorker发生一个异常").
    QString exception_text = QString();
    qint64 wait_after_exception_ms = 0;
    qint64 first_wait_ms = 0;  // before the first turn
  };

  explicit WorkerLoop(Body body) : body_(std::move(body)) {}
  // Stops the thread and joins it: see Join.
  ~WorkerLoop();
  WorkerLoop(const WorkerLoop&) = delete;
  WorkerLoop& operator=(const WorkerLoop&) = delete;

  // Starts the thread. A thread that was asked to stop and has not yet seen
  // it goes on instead, and no second one starts.
  void Start();
  // Asks the thread to end: the wait between turns ends at once, and so do
  // the pauses a turn takes through `stop_event()`. A turn in progress is
  // finished first.
  void Stop();
  // Ends the wait between turns early (another turn now).
  void Wake() { wake_.Set(); }
  // Between Start and the thread's end (its `end` hook included).
  bool running() const { return running_; }
  // The thread has ended, or never started.
  bool Finished() const;
  void Join();

  // Set by Stop until the next Start: what a turn's long pauses wait on.
  const Event& stop_event() const { return stop_; }
  bool stopping() const { return stop_.IsSet(); }

 private:
  void Run();
  // After a wait: whether the stop still holds (a Start may have taken it
  // back). Ends the loop's part of running() when it does.
  bool SeesStop();

  const Body body_;
  std::mutex mutex_;  // starting, ending and joining the thread
  Event stop_{EventReset::kManual};
  Event wake_{EventReset::kAuto};
  std::atomic<bool> running_{false};
  std::atomic<bool> finished_{true};
  std::thread thread_;
};

}  // namespace prunko
