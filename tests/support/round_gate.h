#pragma once

#include <atomic>

#include "core/clock.h"

namespace prunko::test {

// Holds a worker's wait between its rounds, in real time (30 s at most),
// until the test lets one more round run, or ends. Called from the fake
// clock's wait hook.
class RoundGate {
 public:
  void Pass() {
    if (!ended_) next_.WaitRealFor(30000);
  }
  void Open() { next_.Set(); }
  // Every wait from now on passes at once.
  void End() {
    ended_ = true;
    next_.Set();
  }

 private:
  Event next_{EventReset::kAuto};
  std::atomic<bool> ended_{false};
};

}  // namespace prunko::test
