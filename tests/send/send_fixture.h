#pragma once

#include <gtest/gtest.h>

#include <QFile>

#include <functional>
#include <mutex>
#include <vector>

#include "alimama/alimama_session.h"
#include "chat/chat_list.h"
#include "cloud/account_session.h"
#include "core/app_config.h"
#include "core/app_paths.h"
#include "core/clock.h"
#include "core/log_sink.h"
#include "goods/goods_manager.h"
#include "send/pipeline_calls.h"
#include "send/send_engine.h"
#include "support/process_state.h"
#include "support/scripted_calls.h"
#include "support/sim_scene.h"
#include "support/temp_home.h"
#include "support/test_support.h"

namespace prunko::test {

// A simulated desktop with a WeChat chat "家人群" (102) and a QQ chat "work
// group" (103) in the chat list, the user logged in to Alimama as member
// 12345678 with PIDs of that member, privilege_mode 1, and an engine on its
// own goods manager with scripted calls. Nothing runs until a test says so.
class SendFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    AlimamaSession session;
    session.loggedIn = true;
    session.memberId = 12345678;
    SetAlimamaSession(session);
    AccountSession account;
    account.privilege_mode = PrivilegeMode::kOldInterface;
    SetAccount(account);
    UpdateConfig([](AppConfig& c) {
      c.wx_default_pid = "mm_12345678_1_1";
      c.qq_default_pid = "mm_12345678_1_2";
      c.every_chat_interval_time = 3;
      c.copytext_delay = 1;
    });
    scene_.wechat.Start();
    chats_.Append({ChatKind::kWeChat, scene_.wechat.OpenChat(L"家人群"), QStringLiteral("家人群"),
                   QStringLiteral("mm_12345678_1_1"), QString()});
    chats_.Append({ChatKind::kQq, scene_.qq.OpenChat(L"work group"), QStringLiteral("work group"),
                   QStringLiteral("mm_12345678_1_2"), QString()});
    engine_.SetListener(&listener_);
    engine_.SetChatListView(nullptr);
  }

  // No commission source and no coupon check: items go straight to the chats.
  static void SkipCommissionAndCoupon() {
    UsePrivilegeMode(PrivilegeMode::kNone);
    UpdateConfig([](AppConfig& c) { c.check_coupon = 0; });
  }
  static void UsePrivilegeMode(PrivilegeMode mode) {
    AccountSession account = CurrentAccount();
    account.privilege_mode = mode;
    SetAccount(account);
  }

  // A waiting goods item of the pool.
  GoodsItem Goods(qint64 item_id, const char* title = "好物") {
    GoodsItem g;
    g.item_id = item_id;
    g.title = QString::fromUtf8(title);
    g.pic_url = QStringLiteral("http://img.test/%1.jpg").arg(item_id);
    g.price_original = 39.9f;
    g.me_code = QStringLiteral("me%1").arg(item_id);
    return g;
  }
  void Pool(std::initializer_list<GoodsItem> items) {
    for (const GoodsItem& g : items) ASSERT_TRUE(goods_.AddGoods(g, false, false, false));
  }
  GoodsItem PoolAt(int i) {
    return goods_.WithPool([i](GoodsPool& pool) { return pool.at(i); });
  }
  // The keys of the pool's entries at these places.
  std::vector<qint64> KeysAt(std::initializer_list<int> places) {
    std::vector<qint64> keys;
    for (int i : places) keys.push_back(PoolAt(i).pool_key);
    return keys;
  }
  // Waits for the send thread to end after a stop (it never waits for
  // anyone here: the listener records).
  void WaitForTheSendThread() {
    ASSERT_TRUE(WaitUntil([this] { return engine_.Finished(); }));
  }
  void SetPoolStatus(int i, GoodsItem::SendStatus status) {
    goods_.WithPool([&](GoodsPool& pool) { pool.SetSendStatus(i, status, QString()); });
  }
  bool LogHas(const QString& text) const { return AppLog().Text().contains(text); }
  std::vector<qint64> Sleeps() const { return scene_.clock.Sleeps(); }

  ScopedProcessState state_;
  TempHome home_;
  SimScene scene_;
  GoodsManager goods_;
  ChatList chats_;
  ScriptedCalls calls_;
  RecordingSendListener listener_;
  SendEngine engine_{goods_, chats_, calls_};
};

}  // namespace prunko::test
