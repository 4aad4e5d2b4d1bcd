#pragma once

#include <deque>
#include <mutex>
#include <vector>

#include "core/prompt.h"

namespace prunko::test {

// Answers every box at once, from a script or with OK, and keeps what it
// was shown. Thread-safe: the send thread shows boxes too.
class RecordingPrompt final : public Prompt {
 public:
  int Show(const PromptBox& box) override {
    std::lock_guard lock(mutex_);
    shown_.push_back(box);
    if (answers_.empty()) return kPromptOk;
    const int answer = answers_.front();
    answers_.pop_front();
    return answer;
  }
  void AnswerNext(int answer) {
    std::lock_guard lock(mutex_);
    answers_.push_back(answer);
  }
  std::vector<PromptBox> Shown() const {
    std::lock_guard lock(mutex_);
    return shown_;
  }

 private:
  mutable std::mutex mutex_;
  std::deque<int> answers_;
  std::vector<PromptBox> shown_;
};

}  // namespace prunko::test
