#pragma once

#include "core/clock.h"
#include "core/prompt.h"
#include "platform/desktop.h"
#include "platform/sim/sim_chat_clients.h"
#include "platform/sim/sim_desktop.h"
#include "support/fake_clock.h"
#include "support/recording_prompt.h"

#include <ostream>

namespace prunko {

// For readable failures.
inline void PrintTo(const SimMessage& m, std::ostream* os) {
  *os << "{chat " << m.chat << " \"" << m.chat_title.toStdString() << "\", pictures [" << m.pictures.join(u',').toStdString()
      << "], text \"" << m.text.toStdString() << "\"}";
}

}  // namespace prunko

namespace prunko::test {

// A simulated desktop with WeChat and QQ, the fake clock (whose sleeps go
// into the desktop's journal) and a recording prompt, installed for the
// scene's lifetime. Make it after the test's ScopedProcessState.
class SimScene {
 public:
  SimScene() { clock.SetSleepHook([this](qint64 ms) { desktop.NoteSleep(ms); }); }
  ~SimScene() { clock.SetSleepHook(nullptr); }

  SimDesktop desktop;
  FakeClock clock;
  RecordingPrompt prompt;
  SimWeChat wechat{desktop};
  SimQq qq{desktop};

 private:
  ScopedClock use_clock_{clock};
  ScopedDesktop use_desktop_{desktop};
  ScopedPrompt use_prompt_{prompt};
};

}  // namespace prunko::test
