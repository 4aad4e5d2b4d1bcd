#pragma once

#include <QString>

#include "alimama/alimama_session.h"
#include "core/app_config.h"
#include "platform/desktop.h"
#include "platform/sim/sim_demo_world.h"
#include "sandbox/stand_ins.h"
#include "support/recording_prompt.h"
#include "support/temp_home.h"

namespace prunko::test {

// What scripts/run starts the program in, for the tests and benchmarks that
// run it whole: the stand-ins as the sandbox serves them, a fresh home as
// the sandbox leaves it (the demo account remembered, the coupon check on),
// the Alimama session as the web login window leaves it once it has logged
// in by itself (that window is the web tests'), the demo desktop's chats
// and a recording prompt. Make it after the test's ScopedProcessState; `started()` says
// whether the stand-ins listen.
class DemoScene {
 public:
  DemoScene() {
    started_ = stand_ins_.Start();
    stand_ins_.RouteClient();
    UpdateConfig([](AppConfig& c) {
      c.username = QStringLiteral("13800138000");
      c.password = QStringLiteral("abc123");
    });
    SetAlimamaCookie(QString::fromStdString(sandbox::AlimamaStandIn::SessionCookie()),
                     QString::fromLatin1(sandbox::AlimamaStandIn::kToken));
    SetAlimamaMember(sandbox::AlimamaStandIn::kMemberId, QString::fromUtf8(sandbox::AlimamaStandIn::kNick));
    SetAlimamaLoggedIn(true);
    world_.Open(ParseSimDemoChats(DefaultSimDemoChatsText()));
  }
  DemoScene(const DemoScene&) = delete;
  DemoScene& operator=(const DemoScene&) = delete;

  bool started() const { return started_; }
  TempHome& home() { return home_; }
  sandbox::StandIns& stand_ins() { return stand_ins_; }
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
