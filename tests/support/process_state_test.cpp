/*
 * Builds records with every field away from its default and installs them. It then opens an inner
 * ScopedProcessState, checks that the records read as a fresh process's, changes several of them,
 * and checks that closing that scope brings back exactly the changed set. The outer guard undoes
 * the whole test for the tests that run after it.
 */
#include "support/process_state.h"

#include <gtest/gtest.h>

#include "core/log_file.h"
#include "platform/sim/sim_desktop.h"
#include "support/fake_clock.h"
#include "support/test_support.h"

namespace prunko::test {
namespace {

class NullListener : public LogSinkListener {
 public:
  void LogTextChanged() override {}
};

// Every record set away from its default, as a test would leave it.
class NullPrompt : public Prompt {
 public:
  int Show(const PromptBox&) override { return kPromptOk; }
};

ProcessRecords Changed(const TempFolder& dir, FakeClock& clock, LogSinkListener& listener, SimDesktop& desktop,
                       Prompt& prompt) {
  // The clock, listener, desktop and prompt pointed to belong to the caller and must outlive every
  // use of the returned records.
  ProcessRecords r;
  r.config.username = "13800138000";
  r.paths.temp_dir = dir.File("tmp/");
  r.endpoints.cloud_api_base = "http://api.velmorind.test/v1";
  r.http_settings.ca_file = dir.File("ca.pem");
  r.account.auth_token = "tok";
  r.taobao_auth.session_key = "key";
  r.alimama_session.cookie = "cookie2=1";
  r.cookies = {{".alimama.test", "/", "cookie2", "1", false, true}};
  r.log_text = "09:00:00  line\n";
  r.log_visible = true;
  r.log_listener = &listener;
  r.log_dir = dir.File("log/");
  r.clock = &clock;
  r.desktop = &desktop;
  r.prompt = &prompt;
  return r;
}

void ExpectSame(const ProcessRecords& a, const ProcessRecords& b) {
  EXPECT_EQ(a.config, b.config);
  EXPECT_EQ(a.paths, b.paths);
  EXPECT_EQ(a.endpoints, b.endpoints);
  EXPECT_EQ(a.http_settings, b.http_settings);
  EXPECT_EQ(a.account, b.account);
  EXPECT_EQ(a.taobao_auth, b.taobao_auth);
  EXPECT_EQ(a.alimama_session, b.alimama_session);
  // Cookies are compared only by count, so their contents are not checked here.
  EXPECT_EQ(a.cookies.size(), b.cookies.size());
  EXPECT_EQ(a.log_text, b.log_text);
  EXPECT_EQ(a.log_visible, b.log_visible);
  EXPECT_EQ(a.log_listener, b.log_listener);
  EXPECT_EQ(a.log_dir, b.log_dir);
  EXPECT_EQ(a.clock, b.clock);
  EXPECT_EQ(a.desktop, b.desktop);
  EXPECT_EQ(a.prompt, b.prompt);
}

TEST(ScopedProcessState, StartsFromAFreshProcessAndPutsEveryRecordBack) {
  ScopedProcessState outer;
  TempFolder dir;
  FakeClock clock;
  NullListener listener;
  SimDesktop desktop;
  NullPrompt prompt;
  const ProcessRecords changed = Changed(dir, clock, listener, desktop, prompt);
  changed.Install();
  {
    ScopedProcessState inner;
    ExpectSame(ProcessRecords::Current(), ProcessRecords());
    FakeClock other;
    SetClock(&other);
    SimDesktop other_desktop;
    SetDesktop(&other_desktop);
    UpdateConfig([](AppConfig& c) { c.username = "other"; });
    AppLog().SetText("other\n");
  }
  // The clock, desktop and prompt are compared by address, so this checks that the very same
  // objects are installed again.
  ExpectSame(ProcessRecords::Current(), changed);
}

}  // namespace
}  // namespace prunko::test
