// Closing the program while an item is being sent, as main.cpp closes it:
// the services stop while the UI thread serves the events their workers
// wait for, then the pool is saved. Whether the send thread is in the pause
// after a chat, delivering a send record or in the five minutes after a
// refusal, the program closes at once and keeps what was done.

#include <QFile>

#include <csignal>

#include <algorithm>
#include <atomic>
#include <chrono>

#include "alimama/alimama_session.h"
#include "chat/chat_discovery.h"
#include "cloud/account_session.h"
#include "core/app_config.h"
#include "core/app_paths.h"
#include "goods/goods_json.h"
#include "platform/termination_requests.h"
#include "send/app_services.h"
#include "support/demo_account.h"
#include "support/demo_scene.h"
#include "support/fake_clock.h"
#include "support/process_state.h"
#include "support/sample_goods.h"
#include "support/scripted_calls.h"
#include "support/widget_helpers.h"
#include "ui/send_log_model.h"
#include "ui/service_events.h"

namespace prunko {
namespace {

using std::chrono::milliseconds;

class StopWhileSending : public ::testing::Test {
 protected:
  // "Within a second or two", with room for the sanitizers.
  static constexpr milliseconds kClosesWithin{2000};

  void SetUp() override {
    ASSERT_TRUE(scene_.started());
    SetAlimamaMember(12345678, QString());
    SetAlimamaLoggedIn(true);
    SetAccount(test::DemoAccountSession(PrivilegeMode::kNone));
    UpdateConfig([](AppConfig& c) {
      c.wx_default_pid = QStringLiteral("mm_12345678_1001_2001");
      c.qq_default_pid = QStringLiteral("mm_12345678_1001_2002");
    });
    clock_.HoldWaitsFrom(60000, closing_);  // the workers' long waits, till the program closes
    for (const GoodsItem& g : test::SampleGoods(2)) services_.goods().AddGoods(g, false, false, false);
    services_.Start();
    RefreshChats(services_.chats(), nullptr);
    ASSERT_EQ(services_.chats().size(), 4);
  }
  void TearDown() override {
    closing_.Set();
    clock_.SetWaitHook(nullptr);
    clock_.SetPauseHook(nullptr);
  }

  // The first pause of `ms` (up to a second more: a Denied's adds the tick
  // count's milliseconds) lasts until the stop comes.
  void HoldThePause(qint64 ms) {
    clock_.SetPauseHook([this, ms](const Event& stop, qint64 pause_ms) {
      if (pause_ms < ms || pause_ms >= ms + 1000 || held_.exchange(true)) return;
      EXPECT_TRUE(stop.WaitSetFor(10000));
    });
  }
  // True once the send thread is in it.
  bool InThePause() {
    return test::PumpUntil([this] { return held_.load(); });
  }

  // Closes as main.cpp does; how long it took.
  milliseconds Close() {
    const auto start = std::chrono::steady_clock::now();
    closing_.Set();
    EXPECT_TRUE(EndServices(services_, std::chrono::seconds(30)));
    return std::chrono::duration_cast<milliseconds>(std::chrono::steady_clock::now() - start);
  }
  // The chats that received anything.
  int ChatsReached() {
    const QList<ChatTarget> chats = services_.chats().Snapshot();
    return static_cast<int>(std::count_if(chats.begin(), chats.end(), [this](const ChatTarget& chat) {
      return !scene_.world().ReceivedBy(chat.hwnd).empty();
    }));
  }
  // The item ids in the saved pool file.
  QList<qint64> Saved() {
    QList<qint64> ids;
    const auto goods = GoodsListFromJson(test::ReadAll(Paths().cached_dir + "goods_source_list.txt"));
    for (const GoodsItem& g : goods.value_or(QList<GoodsItem>())) ids.append(g.item_id);
    return ids;
  }
  qint64 ItemId(int i) {
    return services_.goods().WithPool([i](GoodsPool& pool) { return pool.at(i).item_id; });
  }

  test::ScopedProcessState state_;
  test::DemoScene scene_;
  FakeClock clock_;
  ScopedClock use_clock_{clock_};
  Event closing_{EventReset::kManual};
  std::atomic<bool> held_{false};
  test::ScriptedCalls calls_;
  AppServices services_{calls_};
  ServiceEvents events_{services_};
};

TEST_F(StopWhileSending, InThePauseAfterAChatTheProgramClosesAtOnce) {
  HoldThePause(3000);
  ASSERT_TRUE(services_.engine().StartSending());
  ASSERT_TRUE(InThePause());
  EXPECT_LT(Close(), kClosesWithin);
  EXPECT_EQ(events_.send_log().rowCount(), 1);
  EXPECT_EQ(ChatsReached(), 1);  // the chats after it never get the item
  // The item went out: it is no longer waiting, the next one is.
  EXPECT_EQ(Saved(), QList<qint64>{ItemId(1)});
}

TEST_F(StopWhileSending, DeliveringASendRecordTheRecordIsShownAndTheProgramCloses) {
  ASSERT_TRUE(services_.engine().StartSending());
  // The UI thread serves nothing meanwhile: once the first chat has the
  // item, the send thread waits for it to show the chat's record.
  ASSERT_TRUE(test::WaitUntil([this] { return ChatsReached() == 1; }));
  EXPECT_EQ(events_.send_log().rowCount(), 0);
  EXPECT_LT(Close(), kClosesWithin);
  EXPECT_EQ(events_.send_log().rowCount(), 1);
  EXPECT_EQ(events_.send_log().index(0, 2).data().toString(), QStringLiteral(" 成功"));
  EXPECT_EQ(Saved(), QList<qint64>{ItemId(1)});
}

TEST_F(StopWhileSending, InTheFiveMinutesAfterARefusalTheProgramClosesAtOnce) {
  SetAccount(test::DemoAccountSession(PrivilegeMode::kOldInterface));
  calls_.apply = [](qint64, CommissionCampaign&) { return kAlimamaDenied; };
  HoldThePause(300000);
  ASSERT_TRUE(services_.engine().StartSending());
  ASSERT_TRUE(InThePause());
  EXPECT_LT(Close(), kClosesWithin);
  EXPECT_EQ(ChatsReached(), 0);
  // Refused for asking too often, the item waits to be sent after a restart.
  EXPECT_EQ(Saved(), (QList<qint64>{ItemId(0), ItemId(1)}));
}

// A SIGTERM (what the desktop sends at logout) in the middle of sending
// ends the program as quitting does, with main.cpp's steps: the goods
// collected since the last timed save are in the pool file.
TEST_F(StopWhileSending, ASigtermSavesTheGoodsCollectedSinceTheLastTimedSave) {
  TerminationRequests termination;
  std::atomic<bool> ended = false;
  QObject::connect(&termination, &TerminationRequests::Requested, [this, &ended] {
    closing_.Set();
    EXPECT_TRUE(EndServices(services_, kClosesWithin));
    ended = true;
  });
  HoldThePause(3000);
  ASSERT_TRUE(services_.engine().StartSending());
  ASSERT_TRUE(InThePause());
  ASSERT_TRUE(test::WaitUntil([this] { return Saved().size() == 2; }));  // the save five seconds after the start
  const QList<GoodsItem> collected = test::SampleGoods(5).mid(2);
  for (const GoodsItem& g : collected) services_.goods().AddGoods(g, false, false, false);
  EXPECT_EQ(Saved().size(), 2);  // the next timed save is half an hour away

  ASSERT_EQ(::kill(::getpid(), SIGTERM), 0);
  ASSERT_TRUE(test::PumpUntil([&ended] { return ended.load(); }));
  QList<qint64> expected{ItemId(1)};
  for (const GoodsItem& g : collected) expected.append(g.item_id);
  EXPECT_EQ(Saved(), expected);
}

}  // namespace
}  // namespace prunko
