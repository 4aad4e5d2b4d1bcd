// The send panel over the simulated desktop: chat tiles, PID boxes, send
// settings, time windows and the send log.

#include <atomic>
#include <thread>

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "alimama/alimama_session.h"
#include "core/app_config.h"
#include "core/app_paths.h"
#include "core/log_sink.h"
#include "send/app_services.h"
#include "support/process_state.h"
#include "support/sim_scene.h"
#include "support/temp_home.h"
#include "support/test_support.h"
#include "support/widget_helpers.h"
#include "ui/chat_list_ui.h"
#include "ui/panel_send.h"
#include "ui/send_log_model.h"
#include "ui/service_events.h"

namespace prunko {
namespace {

// Fixture for the send panel over a simulated desktop. Two WeChat chats and one QQ chat are opened
// before the panel is built, so its first list has three tiles. The QQ default PID is set in the
// config beforehand so the QQ tile shows it.
class SendPanel : public ::testing::Test {
 protected:
  void SetUp() override {
    UpdateConfig([](AppConfig& c) { c.qq_default_pid = "mm_12345678_1_2"; });
    scene_.wechat.Start();
    scene_.wechat.OpenChat(L"家人群");
    scene_.qq.OpenChat(L"Work Group");
    scene_.wechat.OpenChat(L"一个名字足足有二十五个字的超长微信群聊名称在此处");
    // InitControl runs after construction and before show. The 850 by 570 size fixes the layout
    // the tile geometry checks rely on.
    panel_ = std::make_unique<CPanelSendUI>(services_, events_);
    panel_->InitControl();
    panel_->resize(850, 570);
    panel_->show();
  }
  template <typename T>
  T* Find(const char* name) {
    return test::Find<T>(*panel_, name);
  }
  void Click(const char* name) { QTest::mouseClick(Find<QPushButton>(name), Qt::LeftButton); }
  // A right click in the tile list, at a tile or between them.
  void RightClick(const QPoint& at) {
    QTest::mousePress(&panel_->chat_list(), Qt::RightButton, Qt::NoModifier, at);
  }
  // Tile indexes follow the list's order. In this fixture tile 0 is the last chat opened and tile
  // 2 the first.
  QString TileName(int i) { return panel_->chat_list().tile(i)->findChild<QLabel*>("label_tile_name")->text(); }
  QString TilePid(int i) { return panel_->chat_list().tile(i)->findChild<QLabel*>("label_tile_pid")->text(); }

  // Stops any engine or monitor a test started, allowing 30 seconds.
  void TearDown() override { ASSERT_TRUE(StopServices(services_, std::chrono::seconds(30))); }

  // panel_ is declared last, so it is destroyed first, before events_ and services_, which it was
  // built from.
  test::ScopedProcessState state_;
  test::TempHome home_;
  test::SimScene scene_;
  AppServices services_;
  ServiceEvents events_{services_};
  std::unique_ptr<CPanelSendUI> panel_;
};

// Checks each documented control's text, that the four setting boxes start hidden, that stop
// starts disabled, and the default send mode.
TEST_F(SendPanel, ShowsEveryDocumentedControl) {
  const struct {
    const char* name;
    const char* text;
  } controls[] = {{"open_help_page", "不会？查看教程"},       {"checkbox_hide_chat_window", "是否隐藏聊天窗口"},
                  {"label_send_count", "（0个）"},            {"label_send_status", "等待操作..."},
                  {"btn_get_chatwnd_list", "刷新群列表"},     {"btn_show_default_pid_setting", "设置默认推广位"},
                  {"btn_show_send_setting", "发群设置"},      {"btn_show_timer_setting", "定时设置"},
                  {"btn_start_send", "开始发送"},             {"btn_stop_send", "暂停发送"},
                  {"btn_save_default_pid", "保存"},           {"btn_save_chat_pid", "保存"},
                  {"btn_save_send_setting", "保存"},          {"btn_add_timer", "添加"},
                  {"btn_remove_timer", "删除"},               {"btn_clear_timer", "清空"},
                  {"checkbox_timer_active", "未启用"}};
  for (const auto& c : controls) {
    QWidget* control = panel_->findChild<QWidget*>(QString::fromLatin1(c.name));
    ASSERT_NE(control, nullptr) << c.name;
    EXPECT_EQ(control->property("text").toString(), QString::fromUtf8(c.text)) << c.name;
  }
  for (const char* box : {"box_default_pid_setting", "box_chat_pid_setting", "box_send_setting", "box_timer_setting"}) {
    EXPECT_FALSE(Find<QWidget>(box)->isVisible()) << box;
  }
  EXPECT_FALSE(Find<QPushButton>("btn_stop_send")->isEnabled());
  // The link of both PID boxes answers to its documented name.
  const QList<QPushButton*> links = panel_->findChildren<QPushButton*>(QStringLiteral("open_help_pid_page"));
  // The two PID help links share one object name. The box that contains each one tells them apart.
  ASSERT_EQ(links.size(), 2);
  EXPECT_TRUE(Find<QWidget>("box_default_pid_setting")->isAncestorOf(links[0]));
  EXPECT_TRUE(Find<QWidget>("box_chat_pid_setting")->isAncestorOf(links[1]));
  EXPECT_EQ(links[0]->text(), QStringLiteral("推广位教程"));
  EXPECT_EQ(links[1]->text(), QStringLiteral("PID教程"));
  auto* modes = Find<QComboBox>("combo_send_mode");
  ASSERT_EQ(modes->count(), 3);
  EXPECT_EQ(modes->itemText(0), QStringLiteral("前台模拟发送，占用鼠标键盘"));
  EXPECT_EQ(modes->currentIndex(), 2);
  EXPECT_EQ(Find<QComboBox>("combo_send_qq_keyboard")->itemText(1), QStringLiteral("Ctrl+Enter"));
  test::Screenshot(*panel_, QStringLiteral("panel_send"));
}

// A name of 25 characters shows its first 20 on the tile; the log keeps it
// whole. The first tile loads the template.
TEST_F(SendPanel, TilesShowTheChatsAndOfferTheirMenu) {
  CChatListUI& list = panel_->chat_list();
  // Opening order was 家人群, Work Group, then the long name. The list shows them in reverse.
  ASSERT_EQ(list.count(), 3);
  const QString long_name = QStringLiteral("一个名字足足有二十五个字的超长微信群聊名称在此处");
  EXPECT_EQ(TileName(0), long_name.left(20));
  // The 20 characters fit, inside the tile.
  const QLabel* name = list.tile(0)->findChild<QLabel*>("label_tile_name");
  EXPECT_LE(name->fontMetrics().horizontalAdvance(name->text()), name->width());
  EXPECT_LE(name->geometry().right(), list.tile(0)->width());
  // WeChat has no default PID yet, so the tile shows a placeholder. The QQ tile shows the default
  // set in SetUp.
  EXPECT_EQ(TilePid(0), QStringLiteral("未设置推广位PID"));
  // The QQ chat's name appears lowercased on its tile.
  EXPECT_EQ(TileName(1), QStringLiteral("work group"));
  EXPECT_EQ(TilePid(1), QStringLiteral("mm_12345678_1_2"));
  EXPECT_EQ(list.tile(0)->size(), QSize(277, 50));
  const QString log = AppLog().Text();
  EXPECT_TRUE(log.contains(QStringLiteral("将微信“") + long_name + QStringLiteral("”显示在列表上")));
  // The log must show the XML template loading before the first item is created.
  EXPECT_LT(log.indexOf(QStringLiteral("先加载聊天列表XML模板，再创建聊天列表")),
            log.indexOf(QStringLiteral("直接创建聊天列表Item")));

  // The spy counts menu requests. The menu hook records the offered entries, then closes the menu
  // without choosing.
  QSignalSpy menu(&list, &CChatListUI::MenuRequested);
  QStringList offered;
  test::OnNextMenu([&offered](QMenu& shown) {
    offered = test::MenuTexts(shown);
    shown.close();
  });
  const QRect second = list.tile(1)->geometry();
  RightClick(second.center());
  EXPECT_EQ(list.selected(), 1);
  EXPECT_EQ(menu.count(), 1);
  EXPECT_EQ(offered, QStringList({QStringLiteral("分群PID"), QStringLiteral("删除")}));
  // Between the tiles: nothing chosen, no menu.
  RightClick(QPoint(second.left() - 2, second.center().y()));
  EXPECT_EQ(list.selected(), -1);
  EXPECT_EQ(menu.count(), 1);

  test::OnNextMenu([](QMenu& shown) { test::Choose(shown, QStringLiteral("删除")); });
  // Choosing delete removes the chat both from the tiles and from the services' chat list.
  RightClick(list.tile(2)->geometry().center());
  EXPECT_EQ(list.count(), 2);
  EXPECT_EQ(services_.chats().size(), 2);
}

TEST_F(SendPanel, TheDefaultPidBoxKeepsOnlyAnAcceptedPid) {
  // mm_999_1_1 is refused against member 12345678 with a tip, and the config stays empty. A pasted
  // link is reduced to its pid parameter and saved. Tile 0, which has no PID of its own, then
  // shows the new WeChat default, and config.cfg on disk contains it.
  SetAlimamaMember(12345678, QString());
  Click("btn_show_default_pid_setting");
  ASSERT_TRUE(Find<QWidget>("box_default_pid_setting")->isVisible());
  EXPECT_EQ(Find<QLineEdit>("edit_qq_default_pid")->text(), QStringLiteral("mm_12345678_1_2"));
  test::Screenshot(*panel_, QStringLiteral("panel_send_default_pid"));

  Find<QLineEdit>("edit_wx_default_pid")->setText(QStringLiteral("mm_999_1_1"));
  Click("btn_save_default_pid");
  EXPECT_EQ(Find<QLabel>("label_default_pid_tips")->text(), QStringLiteral("你设置的PID和您登录的阿里妈妈账户不符！"));
  EXPECT_TRUE(CurrentConfig().wx_default_pid.isEmpty());

  // A whole link pasted: only its PID is kept, and the chats without one get it.
  Find<QLineEdit>("edit_wx_default_pid")->setText(QStringLiteral("https://s.click.taobao.test/t?pid=mm_12345678_1_1&x=1"));
  Click("btn_save_default_pid");
  EXPECT_EQ(Find<QLabel>("label_default_pid_tips")->text(), QStringLiteral("保存成功！"));
  EXPECT_EQ(CurrentConfig().wx_default_pid, QStringLiteral("mm_12345678_1_1"));
  EXPECT_EQ(CurrentConfig().qq_default_pid, QStringLiteral("mm_12345678_1_2"));
  EXPECT_EQ(TilePid(0), QStringLiteral("mm_12345678_1_1"));
  EXPECT_TRUE(test::ReadAll(home_.File("config.cfg")).contains("mm_12345678_1_1"));
}

TEST_F(SendPanel, AChatsOwnPidAndTailFromItsTile) {
  // Tile 2 is 家人群. Saving with an empty PID is refused with a tip. After filling it in, a save
  // closes the box, sets the tile's PID and the chat's tail, and appends a config entry keyed by
  // the chat name.
  test::OnNextMenu([](QMenu& shown) { test::Choose(shown, QStringLiteral("分群PID")); });
  RightClick(panel_->chat_list().tile(2)->geometry().center());
  ASSERT_TRUE(Find<QWidget>("box_chat_pid_setting")->isVisible());
  EXPECT_EQ(Find<QLabel>("label_chat_name")->text(), QStringLiteral("群名：家人群"));
  Click("btn_save_chat_pid");
  EXPECT_EQ(Find<QLabel>("label_chat_pid_tips")->text(), QStringLiteral("请填写推广位PID！"));
  Find<QLineEdit>("edit_chat_pid")->setText(QStringLiteral("mm_12345678_7_7"));
  Find<QLineEdit>("edit_chat_tail")->setText(QStringLiteral("【家人专享】"));
  test::Screenshot(*panel_, QStringLiteral("panel_send_chat_pid"));
  Click("btn_save_chat_pid");
  EXPECT_FALSE(Find<QWidget>("box_chat_pid_setting")->isVisible());
  EXPECT_EQ(TilePid(2), QStringLiteral("mm_12345678_7_7"));
  EXPECT_EQ(services_.chats().Snapshot()[2].tail, QStringLiteral("【家人专享】"));
  EXPECT_EQ(CurrentConfig().chat_pids.back().chat_name, QStringLiteral("家人群"));
}

TEST_F(SendPanel, TheSendSettingsBoxRepairsAndSaves) {
  Click("btn_show_send_setting");
  EXPECT_EQ(Find<QLineEdit>("edit_send_interval_time")->text(), QStringLiteral("5"));
  test::Screenshot(*panel_, QStringLiteral("panel_send_settings"));
  // An interval of 0 is stored as 1, but the field keeps "0" as typed. Mode 0 also hides the
  // hide-chat-window switch.
  Find<QLineEdit>("edit_send_interval_time")->setText(QStringLiteral("0"));
  Find<QComboBox>("combo_send_mode")->setCurrentIndex(0);
  Find<QComboBox>("combo_send_qq_keyboard")->setCurrentIndex(1);
  Click("btn_save_send_setting");
  EXPECT_EQ(Find<QLabel>("label_send_setting_tips")->text(), QStringLiteral("保存成功！"));
  EXPECT_EQ(CurrentConfig().interval_time, 1);
  EXPECT_EQ(CurrentConfig().mode, 0);
  EXPECT_EQ(CurrentConfig().qq_keyboard, 1);
  EXPECT_FALSE(Find<QCheckBox>("checkbox_hide_chat_window")->isVisible());  // mode 0 hides the switch
  EXPECT_EQ(Find<QLineEdit>("edit_send_interval_time")->text(), QStringLiteral("0"));  // as typed
}

TEST_F(SendPanel, TheTimerBoxRefusesAWindowBackwards) {
  test::RecordingPrompt prompt;
  ScopedPrompt use_prompt(prompt);
  Click("btn_show_timer_setting");
  // A window from 22 to 8 runs backwards. It is refused with a prompt and no timer is stored. 9 to
  // 24 is accepted and listed as the first plan.
  Find<QLineEdit>("edit_timer_start_hour")->setText(QStringLiteral("22"));
  Find<QLineEdit>("edit_timer_end_hour")->setText(QStringLiteral("8"));
  Click("btn_add_timer");
  ASSERT_EQ(prompt.Shown().size(), 1u);
  EXPECT_EQ(prompt.Shown()[0].title, QStringLiteral("时间格式不正确"));
  EXPECT_TRUE(CurrentConfig().timers.isEmpty());
  Find<QLineEdit>("edit_timer_start_hour")->setText(QStringLiteral("9"));
  Find<QLineEdit>("edit_timer_end_hour")->setText(QStringLiteral("24"));
  Click("btn_add_timer");
  auto* list = Find<QListWidget>("list_timer");
  ASSERT_EQ(list->count(), 1);
  EXPECT_EQ(list->item(0)->text(), QStringLiteral(" [定时计划1]   9 时 - 24 时 "));
  test::Screenshot(*panel_, QStringLiteral("panel_send_timer"));

  // With no row selected, remove only prompts and the stored timer stays.
  list->setCurrentRow(-1);
  Click("btn_remove_timer");
  EXPECT_EQ(prompt.Shown().back().text, QStringLiteral("请先在列表中选择要删除的定时计划"));
  EXPECT_EQ(CurrentConfig().timers.size(), 1);

  auto* active = Find<QCheckBox>("checkbox_timer_active");
  active->setChecked(true);
  EXPECT_EQ(active->text(), QStringLiteral("已启用"));
  // Closing the timer box writes the config file, which then contains the plan's hours.
  Click("btn_close_timer_box");
  EXPECT_TRUE(test::ReadAll(home_.File("config.cfg")).contains("9"));
}

// Records come from the send thread, which waits until each is shown.
TEST_F(SendPanel, RecordsFromTheSendThreadFillTheLog) {
  std::atomic<bool> finished = false;
  // Fatal mode ends the test on the first inconsistent model change while rows are inserted from
  // the thread's records.
  QAbstractItemModelTester tester(&events_.send_log(), QAbstractItemModelTester::FailureReportingMode::Fatal);
  std::thread sender([this, &finished] {
    for (int i = 0; i < 3; ++i) {
      // Three records make three rows. Row 1 is the one built with false in the third field.
      events_.ShowGoodsSendRecord({ChatKind::kQq, QStringLiteral("保温杯%1").arg(i), i != 1, QStringLiteral(" 失败")});
    }
    // A record with no title adds no row, which keeps the count at three.
    events_.ShowGoodsSendRecord({ChatKind::kWeChat, QString(), false, QString()});  // no title: no row
    events_.ShowSendProgress(QStringLiteral("[实时进度 09:00:00]  发送成功"));
    finished = true;
  });
  // Each call waits for the UI thread, so the thread ends only while it is pumped.
  auto* status = Find<QLabel>("label_send_status");
  // Because each call waits for the UI thread, the thread only finishes while this loop pumps.
  const bool shown = test::PumpUntil([&] { return finished.load() && status->text().endsWith(u"发送成功"); });
  // A second pump keeps join from hanging if the first pump gave up early. The ASSERT comes after
  // join, so the thread is never left joinable when the test returns.
  test::PumpUntil([&] { return finished.load(); });
  sender.join();
  ASSERT_TRUE(shown);
  EXPECT_EQ(Find<QLabel>("label_send_count")->text(), QStringLiteral("（3个）"));
  EXPECT_EQ(events_.send_log().index(1, 2).data().toString(), QStringLiteral(" 失败"));
  // Column 0 shows the chat kind with a leading space.
  EXPECT_EQ(events_.send_log().index(0, 0).data().toString(), QStringLiteral(" QQ"));
}

TEST_F(SendPanel, StartNeedsAnAuthorisationAndStopEnablesItAgain) {
  test::RecordingPrompt prompt;
  ScopedPrompt use_prompt(prompt);
  // Without an Alimama login, start only prompts and stays enabled.
  Click("btn_start_send");  // nobody is logged in to Alimama or authorised
  EXPECT_EQ(prompt.Shown().back().title, QStringLiteral("未登录联盟授权"));
  EXPECT_TRUE(Find<QPushButton>("btn_start_send")->isEnabled());
  SetAlimamaLoggedIn(true);
  // Once logged in, start disables itself and enables stop. Stop reverses both.
  Click("btn_start_send");
  EXPECT_FALSE(Find<QPushButton>("btn_start_send")->isEnabled());
  EXPECT_TRUE(Find<QPushButton>("btn_stop_send")->isEnabled());
  Click("btn_stop_send");
  EXPECT_TRUE(Find<QPushButton>("btn_start_send")->isEnabled());
  // Waits for the engine's thread to end before TearDown stops the services.
  EXPECT_TRUE(test::PumpUntil([this] { return services_.engine().Finished(); }));
}

}  // namespace
}  // namespace prunko
