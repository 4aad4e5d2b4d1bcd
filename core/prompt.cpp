/*
 * Routes message boxes to the prompt last passed to SetPrompt, kept in an atomic pointer; while
 * none is installed, a built-in prompt prints each box to the log and answers OK.
 */
#include "core/prompt.h"

#include <atomic>

#include "core/log_sink.h"
#include "core/no_destructor.h"

namespace prunko {
namespace {

// Before a window exists (and in programs without one) nobody could answer.
class LogPrompt final : public Prompt {
 public:
  int Show(const PromptBox& box) override {
    LogPrint(u"【%s】%s", box.title.isEmpty() ? QStringLiteral("提示") : box.title, box.text);
    return kPromptOk;
  }
};

std::atomic<Prompt*> installed_prompt{nullptr};

}  // namespace

Prompt& CurrentPrompt() {
  // Built on first use and never destroyed, so a box shown while the process ends still finds a
  // prompt.
  static NoDestructor<LogPrompt> log_prompt;
  Prompt* prompt = installed_prompt.load(std::memory_order_acquire);
  return prompt ? *prompt : *log_prompt;
}

void SetPrompt(Prompt* prompt) { installed_prompt.store(prompt, std::memory_order_release); }

Prompt* InstalledPrompt() { return installed_prompt.load(std::memory_order_acquire); }

}  // namespace prunko
