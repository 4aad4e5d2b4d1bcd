// The program's main job through its windows, against the stand-ins as
// scripts/run serves them: log in, the frame's start-up query of the Taobao
// session, goods from the feeds, the demo desktop's chats, PIDs, sending,
// and what the simulated groups received.

#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include "cloud/account_session.h"
#include "cloud/taobao_auth.h"
#include "core/app_config.h"
#include "core/app_paths.h"
#include "core/log_sink.h"
#include "goods/goods_picture.h"
#include "platform/desktop.h"
#include "platform/sim/sim_demo_world.h"
#include "send/app_services.h"
#include "send/send_engine.h"
#include "support/demo_scene.h"
#include "support/fake_clock.h"
#include "support/process_state.h"
#include "support/test_support.h"
#include "support/widget_helpers.h"
#include "ui/chat_list_ui.h"
#include "ui/demo_chats_wnd.h"
#include "ui/frame_wnd.h"
#include "ui/goods_pool_model.h"
#include "ui/panel_goods_store.h"
#include "ui/panel_send.h"
#include "ui/send_log_model.h"
#include "ui/service_events.h"
#include "ui/vmr_login_wnd.h"

namespace prunko {
namespace {

class ProgramEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(scene_.started());
    // The monitor's minute and the pause after a sent item hold their
    // thread until the gate opens, so exactly one pass of each runs.
    clock_.HoldWaitsFrom(60000, gate_);
  }
  void OpenGate() { gate_.Set(); }
  void TearDown() override {
    OpenGate();
    EXPECT_TRUE(StopServices(services_, std::chrono::seconds(30)));
    frame_.reset();
    clock_.SetWaitHook(nullptr);
  }
  template <typename T>
  T* Find(const char* name) {
    return test::Find<T>(*frame_, name);
  }
  void Click(const char* name) { QTest::mouseClick(Find<QPushButton>(name), Qt::LeftButton); }

  test::ScopedProcessState state_;
  test::DemoScene scene_;  // as scripts/run starts the program
  FakeClock clock_;
  ScopedClock use_clock_{clock_};
  Event gate_{EventReset::kManual};
  AppServices services_;
  ServiceEvents events_{services_};
  std::unique_ptr<CFrameWnd> frame_;
};

TEST_F(ProgramEndToEnd, FromLoginToTheGroups) {
  {
    CVmrLoginWnd login(services_, events_);
    login.show();
    QTest::mouseClick(test::Find<QPushButton>(login, "btn_login"), Qt::LeftButton);
    ASSERT_TRUE(test::PumpUntil([&] { return !login.isVisible(); }));
    ASSERT_EQ(login.result(), 1);
  }
  ASSERT_EQ(CurrentAccount().user_id, 1000001);

  frame_ = std::make_unique<CFrameWnd>(services_, events_);
  CDemoChatsWnd demo_chats(scene_.world());
  frame_->InitWindow();
  frame_->SetDemoChatsWindow(&demo_chats);
  frame_->show();
  services_.Start();
  // The authorisation window's query at start-up: the demo account's grant.
  ASSERT_TRUE(test::PumpUntil([] { return CurrentTaobaoAuth().auth_state == TaobaoAuth::kAuthorised; }));
  EXPECT_EQ(CurrentTaobaoAuth().session_key, QStringLiteral("6100e23a9f0bd1c7sessiona"));

  // Goods from the two feeds checked by default.
  Click("btn_start_monitor_stores");
  GoodsPoolModel& pool = events_.goods_model();
  ASSERT_TRUE(test::PumpUntil([&] { return pool.rowCount() >= 3; }));
  Click("btn_stop_monitor_stores");

  // The demo desktop's four chats.
  frame_->SelectTab(CFrameWnd::kSend);
  Click("btn_get_chatwnd_list");
  CChatListUI& tiles = frame_->send_panel().chat_list();
  ASSERT_EQ(tiles.count(), 4);

  // Default PIDs, then one chat's own with a tail.
  Click("btn_show_default_pid_setting");
  Find<QLineEdit>("edit_wx_default_pid")->setText(QStringLiteral("mm_12345678_1001_2001"));
  Find<QLineEdit>("edit_qq_default_pid")->setText(QStringLiteral("mm_12345678_1001_2002"));
  Click("btn_save_default_pid");
  ASSERT_EQ(CurrentConfig().wx_default_pid, QStringLiteral("mm_12345678_1001_2001"));
  Click("btn_close_default_pid_box");
  const QList<ChatTarget> before = services_.chats().Snapshot();
  int shared = -1;
  for (int i = 0; i < before.size(); ++i) {
    if (before[i].name == QStringLiteral("好物分享群")) shared = i;
  }
  ASSERT_GE(shared, 0);
  QCoreApplication::processEvents();  // the new tiles laid out, as a user sees them
  test::OnNextMenu([](QMenu& menu) { test::Choose(menu, QStringLiteral("分群PID")); });
  QTest::mousePress(&tiles, Qt::RightButton, Qt::NoModifier, tiles.tile(shared)->geometry().center());
  Find<QLineEdit>("edit_chat_pid")->setText(QStringLiteral("mm_12345678_1001_2003"));
  Find<QLineEdit>("edit_chat_tail")->setText(QStringLiteral("【二群专享】"));
  Click("btn_save_chat_pid");
  EXPECT_EQ(services_.chats().Snapshot()[shared].pid, QStringLiteral("mm_12345678_1001_2003"));

  Click("btn_start_send");
  ASSERT_TRUE(scene_.prompt().Shown().empty()) << scene_.prompt().Shown().front().text.toStdString();
  SendLogModel& log = events_.send_log();
  ASSERT_TRUE(test::PumpUntil([&] { return log.rowCount() == 4; }, std::chrono::seconds(60)))
      << AppLog().Text().right(4000).toStdString();
  ASSERT_TRUE(test::PumpUntil([&] { return pool.index(0, 6).data().toString() == QStringLiteral("发送成功"); }));
  test::Screenshot(*frame_, QStringLiteral("frame_wnd_sending"));
  // With the web login's session, the coupon was checked before sending.
  bool coupon_checked = false;
  for (const sandbox::RecordedRequest& r : scene_.stand_ins().plain().Requests()) {
    coupon_checked |= r.host == sandbox::AlimamaStandIn::kCouponLandingHost && r.path == "/cp/coupon";
  }
  EXPECT_TRUE(coupon_checked);
  // The send thread waits out the interval after the item: stopped there.
  Click("btn_stop_send");
  OpenGate();
  SendEngine& engine = services_.engine();
  ASSERT_TRUE(test::PumpUntil([&] { return engine.Finished(); }));

  // Every chat got the first item's picture and its own rendered text.
  const GoodsItem first = services_.goods().WithPool([](GoodsPool& p) { return p.Snapshot().front(); });
  const QString picture = PictureFile(Paths().temp_dir, PictureUrl(first));
  QStringList texts;
  for (const ChatTarget& chat : services_.chats().Snapshot()) {
    SCOPED_TRACE(chat.name.toStdString());
    const QString* rendered =
        engine.pipeline_state().render_cache.Find(chat.kind, chat.pid, first.item_id, first.activity_id);
    ASSERT_NE(rendered, nullptr);
    const QString text = chat.tail.isEmpty() ? *rendered : *rendered + u'\r' + chat.tail;
    texts << text;
    const std::vector<SimMessage> got = scene_.world().ReceivedBy(chat.hwnd);
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.front().pictures, QStringList{picture});
    EXPECT_TRUE(got.back().text.endsWith(text));
  }
  EXPECT_EQ(texts.size(), 4);
  EXPECT_EQ(texts.filter(QStringLiteral("【二群专享】")).size(), 1);
  EXPECT_TRUE(texts[shared].endsWith(QStringLiteral("\r【二群专享】")));
  for (int row = 0; row < log.rowCount(); ++row) {
    EXPECT_EQ(log.index(row, 1).data().toString().trimmed(), first.title.trimmed()) << row;
    EXPECT_EQ(log.index(row, 2).data().toString(), QStringLiteral(" 成功")) << row;
  }
  EXPECT_EQ(pool.index(1, 6).data().toString(), QString());  // still waiting

  // The demo window, from the frame's caption, shows what the groups got.
  Click("btn_show_demo_chats");
  ASSERT_TRUE(demo_chats.isVisible());
  auto* rows = test::Find<QListWidget>(demo_chats, "list_demo_chats");
  ASSERT_EQ(rows->count(), 4);
  EXPECT_EQ(rows->item(0)->text(), QStringLiteral("微信  家人群（2条）"));
  auto* messages = test::Find<QListWidget>(demo_chats, "list_demo_messages");
  ASSERT_EQ(messages->count(), 2);
  EXPECT_FALSE(messages->item(0)->icon().isNull());
  demo_chats.resize(760, 520);
  test::Screenshot(demo_chats, QStringLiteral("demo_chats_wnd"));
}

}  // namespace
}  // namespace prunko
