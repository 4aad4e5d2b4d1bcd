#pragma once

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <optional>

#include "alimama/web_login_watch.h"
#include "cloud/account_session.h"
#include "platform/desktop.h"
#include "platform/sim/sim_desktop.h"
#include "send/app_services.h"
#include "support/demo_account.h"
#include "support/fake_clock.h"
#include "support/process_state.h"
#include "support/recording_prompt.h"
#include "support/round_gate.h"
#include "support/temp_home.h"
#include "support/widget_helpers.h"
#include "ui/service_events.h"
#include "ui/web/web_browser.h"
#include "web_world.h"

namespace prunko::test {

// A window of the embedded browser with the program's services around it,
// against the shared stand-ins. Time is the fake clock's: the web login's
// watcher and detector wait between their rounds until the test lets them
// go on (watch_gate_, detect_gate_). The demo account is logged in.
class WebWindowFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    WebWorld::Reset();
    SetAccount(DemoAccountSession());
    clock_.SetWaitHook(
        [this](qint64 ms) { (ms == WebLoginWatch::kWatchIntervalMs ? watch_gate_ : detect_gate_).Pass(); });
  }
  void TearDown() override {
    watch_gate_.End();
    detect_gate_.End();
    EXPECT_TRUE(StopServices(services_, std::chrono::seconds(30)));
    clock_.SetWaitHook(nullptr);
  }

  static sandbox::StandIns& StandIns() { return WebWorld::stand_ins(); }

  // Runs `script` in the page; what it returned.
  static QVariant RunScript(CWebBrowserUI& browser, const QString& script) {
    std::optional<QVariant> result;
    browser.page()->runJavaScript(script, [&result](const QVariant& value) { result = value; });
    EXPECT_TRUE(PumpUntil([&] { return result.has_value(); }));
    return result.value_or(QVariant());
  }

  // Saves `window` once its browser has drawn the page (WaitForPagePainted).
  static void ScreenshotWithPage(QWidget& window, CWebBrowserUI& browser, const QString& name) {
    WaitForPagePainted(browser);
    Screenshot(window, name);
  }

  ScopedProcessState state_;
  TempHome home_;
  FakeClock clock_;
  ScopedClock use_clock_{clock_};
  RecordingPrompt prompt_;
  ScopedPrompt use_prompt_{prompt_};
  SimDesktop desktop_;
  ScopedDesktop use_desktop_{desktop_};
  RoundGate watch_gate_;
  RoundGate detect_gate_;
  AppServices services_;
  ServiceEvents events_{services_};
};

}  // namespace prunko::test
