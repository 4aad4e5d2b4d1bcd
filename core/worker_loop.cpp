#include "core/worker_loop.h"

#include <algorithm>

#include "core/log_sink.h"

namespace prunko {

WorkerLoop::~WorkerLoop() {
  Stop();
  Join();
}

void WorkerLoop::Start() {
  std::lock_guard lock(mutex_);
  stop_.Reset();
  // A wake-up meant for the stopped loop would cut its next wait short.
  wake_.Reset();
  if (running_) return;
  // A thread that saw its stop is past its last turn: only its end hook is
  // left, which never waits for anyone.
  if (thread_.joinable()) thread_.join();
  running_ = true;
  finished_ = false;
  thread_ = std::thread(&WorkerLoop::Run, this);
}

void WorkerLoop::Stop() {
  stop_.Set();
  wake_.Set();
}

bool WorkerLoop::Finished() const { return finished_; }

void WorkerLoop::Join() {
  std::thread ending;
  {
    // Not joined under the lock: the thread takes it to see its stop.
    std::lock_guard lock(mutex_);
    ending = std::move(thread_);
  }
  if (ending.joinable()) ending.join();
}

bool WorkerLoop::SeesStop() {
  std::lock_guard lock(mutex_);
  if (!stop_.IsSet()) return false;
  running_ = false;
  return true;
}

void WorkerLoop::Run() {
  if (body_.begin) body_.begin();
  qint64 wait = body_.first_wait_ms;
  const bool stopped_at_once = wait > 0 && wake_.Wait(wait) && SeesStop();
  if (!stopped_at_once) {
    for (;;) {
      try {
        wait = body_.turn();
      } catch (...) {
        ReportException(body_.exception_text);
        wait = body_.wait_after_exception_ms;
      }
      wake_.Wait(std::max<qint64>(wait, 0));
      if (SeesStop()) break;
    }
  }
  if (body_.end) body_.end();
  finished_ = true;
}

}  // namespace prunko
