// The program's services without a window: started as the frame's start-up
// starts them, sending the saved pool into the demo desktop's chats, and
// stopped as closing stops them.

#include "send/app_services.h"

#include <gtest/gtest.h>

#include "alimama/alimama_session.h"
#include "chat/chat_discovery.h"
#include "cloud/account_session.h"
#include "core/app_config.h"
#include "support/demo_account.h"
#include "support/demo_scene.h"
#include "support/fake_clock.h"
#include "support/process_state.h"
#include "support/sample_goods.h"
#include "support/scripted_calls.h"

namespace prunko::test {
namespace {

TEST(AppServicesTest, SendTheSavedPoolToTheChatsAndStopWithoutAWindow) {
  ScopedProcessState state;
  DemoScene scene;
  ASSERT_TRUE(scene.started());
  FakeClock clock;
  ScopedClock use_clock(clock);
  // The waits between items hold their thread until the test stops it.
  Event stopping(EventReset::kManual);
  clock.HoldWaitsFrom(15000, stopping);
  SetAlimamaLoggedIn(true);
  SetAccount(DemoAccountSession(PrivilegeMode::kNone));
  UpdateConfig([](AppConfig& c) {
    c.wx_default_pid = QStringLiteral("mm_12345678_1001_2001");
    c.qq_default_pid = QStringLiteral("mm_12345678_1001_2002");
  });
  {
    GoodsManager saved;
    saved.LoadPool();
    for (const GoodsItem& g : SampleGoods(2)) saved.AddGoods(g, false, false, false);
    saved.SavePool();
  }

  ScriptedCalls calls;
  AppServices services(calls);
  RecordingSendListener sent;
  services.SetListeners(nullptr, nullptr, nullptr, &sent);
  services.Start();
  ASSERT_EQ(services.goods().WithPool([](GoodsPool& pool) { return pool.size(); }), 2);
  RefreshChats(services.chats(), nullptr);
  ASSERT_EQ(services.chats().size(), 4);
  ASSERT_TRUE(services.engine().StartSending());
  // The first item to the four chats; the thread then waits.
  ASSERT_TRUE(WaitUntil([&] { return sent.StatusKeys().size() == 1; }));
  EXPECT_EQ(sent.Records().size(), 4u);
  for (const ChatTarget& chat : services.chats().Snapshot()) {
    EXPECT_FALSE(scene.world().ReceivedBy(chat.hwnd).empty()) << chat.name.toStdString();
  }

  services.Stop();
  stopping.Set();
  ASSERT_TRUE(WaitUntil([&] { return services.Finished(); }));
  EXPECT_FALSE(services.engine().running());
  const QList<GoodsItem> pool = services.goods().WithPool([](GoodsPool& p) { return p.Snapshot(); });
  EXPECT_EQ(pool[0].send_status, GoodsItem::kSent);
  EXPECT_EQ(pool[1].send_status, GoodsItem::kWaiting);
  services.SetListeners(nullptr, nullptr, nullptr, nullptr);
}

}  // namespace
}  // namespace prunko::test
