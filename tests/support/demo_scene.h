#pragma once

#include <QString>

#include "core/app_config.h"
#include "platform/desktop.h"
#include "platform/sim/sim_demo_world.h"
#include "sandbox/stand_ins.h"
#include "support/recording_prompt.h"
#include "support/temp_home.h"

namespace prunko::test {

// What scripts/run starts the program in, for the tests and benchmarks that
// run it whole: the stand-ins as the sandbox serves them, a fresh home as
// the sandbox leaves it (the demo account remembered, the coupon check off:
// it needs an Alimama login), the demo desktop's chats and a recording
// prompt. Make it after the test's ScopedProcessState; `started()` says
// whether the stand-ins listen.
class DemoScene {
 public:
  DemoScene() {
    started_ = stand_ins_.Start();
    stand_ins_.RouteClient();
    UpdateConfig([](AppConfig& c) {
      c.username = QStringLiteral("13800138000");
      c.password = QStringLiteral("abc123");
      c.check_coupon = 0;
    });
    world_.Open(ParseSimDemoChats(DefaultSimDemoChatsText()));
  }
  DemoScene(const DemoScene&) = delete;
  DemoScene& operator=(const DemoScene&) = delete;

  bool started() const { return started_; }
  TempHome& home() { return home_; }
  SimDemoWorld& world() { return world_; }
  SimDesktop& desktop() { return desktop_; }
  RecordingPrompt& prompt() { return prompt_; }

 private:
  TempHome home_;
  sandbox::StandIns stand_ins_;
  bool started_ = false;
  RecordingPrompt prompt_;
  ScopedPrompt use_prompt_{prompt_};
  SimDesktop desktop_;
  ScopedDesktop use_desktop_{desktop_};
  SimDemoWorld world_{desktop_};
};

}  // namespace prunko::test
