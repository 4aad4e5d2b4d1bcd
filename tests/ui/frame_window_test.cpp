// The main frame: its layout, the close flow, the notification-area icon,
// the login-state watch and the log window.

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

#include "alimama/alimama_session.h"
#include "cloud/account_session.h"
#include "cloud/cloud_fixture.h"
#include "cloud/taobao_auth.h"
#include "core/app_config.h"
#include "core/app_paths.h"
#include "core/ini_file.h"
#include "core/log_file.h"
#include "core/log_sink.h"
#include "goods/goods_manager.h"
#include "send/app_services.h"
#include "support/fake_clock.h"
#include "support/process_state.h"
#include "support/recording_prompt.h"
#include "support/sample_goods.h"
#include "support/test_support.h"
#include "support/widget_helpers.h"
#include "ui/frame_wnd.h"
#include "ui/goods_pool_model.h"
#include "ui/log_wnd.h"
#include "ui/panel_goods_store.h"
#include "ui/service_events.h"
#include "ui/user_info_wnd.h"

namespace prunko {
namespace {

// On the stand-ins: the frame's workers (the groups list, the start-up
// session query) never leave loopback.
class FrameWindow : public test::CloudFixture {
 protected:
  void SetUp() override {
    CloudFixture::SetUp();
    clock_.HoldWaitsFrom(60000, ending_);  // the workers' long waits, till the test ends
    InstallLogFileWriter(Paths().log_dir);
    // A saved pool, which the services load into the frame's list at start.
    GoodsManager saved;
    saved.LoadPool();
    for (const GoodsItem& g : test::SampleGoods(8)) saved.AddGoods(g, false, false, false);
    saved.SavePool();
    frame_.InitWindow();
    frame_.show();
    services_.Start();
  }
  void TearDown() override {
    ending_.Set();
    EXPECT_TRUE(StopServices(services_, std::chrono::seconds(30)));
    clock_.SetWaitHook(nullptr);
  }

  // Runs the close button's flow, answering the exit dialog with `act`.
  void Close(const std::function<void(QWidget&)>& act) {
    test::OnNextModal(act);
    QTest::mouseClick(test::Find<QPushButton>(frame_, "closebtn"), Qt::LeftButton);
  }
  static void Choose(QWidget& dialog, const char* option) {
    test::Find<QRadioButton>(dialog, option)->setChecked(true);
    QTest::mouseClick(test::Find<QPushButton>(dialog, "btn_ok"), Qt::LeftButton);
  }
  // Every day's output log: the workers' timed waits move the fake clock
  // on, past midnight when the test runs long.
  QString OutputLog() const {
    QString all;
    for (const QString& name : QDir(Paths().log_dir).entryList({QStringLiteral("output_*.txt")}, QDir::Files, QDir::Name)) {
      all += QString::fromUtf8(test::ReadAll(Paths().log_dir + name));
    }
    return all;
  }

  // Runs the application's event loop as the program does, until it quits
  // or `bound` has passed (then it returns -1). Meanwhile every exit dialog
  // that shows is answered with `option` and counted.
  int RunTheApplication(std::chrono::milliseconds bound, const char* option) {
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [this, option] {
      QWidget* dialog = QApplication::activeModalWidget();
      if (!dialog || dialog->windowTitle() != QStringLiteral("关闭提醒")) return;
      ++exit_dialogs_;
      Choose(*dialog, option);
    });
    answer.start(5);
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, [] { QCoreApplication::exit(-1); });
    limit.start(bound);
    return QCoreApplication::exec();
  }

  Event ending_{EventReset::kManual};
  int exit_dialogs_ = 0;
  test::RecordingPrompt prompt_;
  ScopedPrompt use_prompt_{prompt_};
  AppServices services_;
  ServiceEvents events_{services_};
  CFrameWnd frame_{services_, events_};
};

TEST_F(FrameWindow, ShowsEveryDocumentedControlAndTheSavedPool) {
  EXPECT_EQ(frame_.size(), QSize(850, 650));
  EXPECT_EQ(frame_.minimumSize(), QSize(850, 650));
  EXPECT_EQ(frame_.windowTitle(), QStringLiteral("Velmorind微信助手"));
  EXPECT_EQ(test::Find<QLabel>(frame_, "label_frame_title")->text(), QStringLiteral("Velmorind微信助手 V1.59"));
  EXPECT_FALSE(test::Find<QPushButton>(frame_, "btn_test")->isVisible());
  EXPECT_EQ(test::Find<QPushButton>(frame_, "btn_show_log")->text(), QStringLiteral("日志"));
  auto* avatar = test::Find<QPushButton>(frame_, "btn_user_avater");
  EXPECT_EQ(avatar->size(), QSize(50, 50));
  EXPECT_EQ(avatar->toolTip(), QStringLiteral("查看联盟授权状态"));
  EXPECT_EQ(frame_.AvatarImage(), QStringLiteral("User/fail.png"));
  const struct {
    const char* name;
    const char* text;
  } options[] = {{"option_web_home", "优惠券直播"}, {"option_goods_store", "采集商品"}, {"option_send", "微信群发"},
                 {"option_tools", "实用工具"},      {"option_order_report", "订单报表"}, {"option_site", "我的汇总页"},
                 {"option_setting", "设置"}};
  for (const auto& o : options) {
    EXPECT_EQ(test::Find<QPushButton>(frame_, o.name)->text(), QString::fromUtf8(o.text)) << o.name;
  }
  EXPECT_EQ(test::Find<QStackedWidget>(frame_, "tab_panels")->count(), 7);
  for (const char* name : {"minbtn", "maxbtn", "closebtn"}) {
    EXPECT_TRUE(test::Find<QPushButton>(frame_, name)->isVisible()) << name;
  }
  EXPECT_FALSE(test::Find<QPushButton>(frame_, "restorebtn")->isVisible());
  // As the user sees it once started: the saved pool and the collection groups.
  QWidget* groups = test::Find<QWidget>(frame_, "box_cloud_gather_group");
  ASSERT_TRUE(test::PumpUntil(
      [&] { return events_.goods_model().rowCount() == 8 && groups->findChildren<QCheckBox*>().size() == 2; }));
  test::Screenshot(frame_, QStringLiteral("frame_wnd"));
}

// The settings and the pool are saved before the dialog, whatever the user
// chooses in it; closed without a choice, it changes nothing.
TEST_F(FrameWindow, ClosingSavesFirstThenHidesToTheTrayOnRequest) {
  QSignalSpy quit(&frame_, &CFrameWnd::QuitRequested);
  Close([](QWidget& dialog) {
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("关闭提醒"));
    EXPECT_TRUE(test::Find<QRadioButton>(dialog, "option_close")->isChecked());
    test::Screenshot(dialog, QStringLiteral("exit_wnd"));
    QTest::mouseClick(test::Find<QPushButton>(dialog, "closebtn"), Qt::LeftButton);
  });
  EXPECT_TRUE(frame_.isVisible());
  EXPECT_EQ(quit.count(), 0);
  const IniFile saved(home_.File("config.cfg"));
  EXPECT_EQ(saved.ReadString(u"Send", u"mode"), QStringLiteral("2"));
  EXPECT_TRUE(QFile::exists(Paths().cached_dir + "goods_source_list.txt"));

  // To the notification area and back with a left click.
  Close([](QWidget& dialog) { Choose(dialog, "option_hide"); });
  EXPECT_FALSE(frame_.isVisible());
  EXPECT_TRUE(frame_.tray().isVisible());
  frame_.OnTrayActivated(QSystemTrayIcon::Trigger);
  EXPECT_TRUE(frame_.isVisible());
  EXPECT_FALSE(frame_.tray().isVisible());
}

// As a user ends the program: the close button, "退出Velmorind微信助手"
// and 确定, once. The application leaves its event loop, every window gone.
TEST_F(FrameWindow, OneOkInTheExitDialogEndsTheProgram) {
  QSignalSpy quit(&frame_, &CFrameWnd::QuitRequested);
  QTimer::singleShot(0, &frame_,
                     [this] { QTest::mouseClick(test::Find<QPushButton>(frame_, "closebtn"), Qt::LeftButton); });
  EXPECT_EQ(RunTheApplication(std::chrono::seconds(20), "option_close"), 0);
  EXPECT_EQ(exit_dialogs_, 1);
  EXPECT_EQ(quit.count(), 1);
  EXPECT_FALSE(frame_.isVisible());
  EXPECT_TRUE(OutputLog().contains(QStringLiteral("用户选择退出了软件")));
}

// The tray menu's 显示 brings the frame back; its 退出 ends the program
// without a question and without the exit dialog's log entry.
TEST_F(FrameWindow, TheTraysQuitEndsTheProgramWithoutAsking) {
  Close([](QWidget& dialog) { Choose(dialog, "option_hide"); });
  frame_.OnTrayCommand(CFrameWnd::kShowCommand);
  EXPECT_TRUE(frame_.isVisible());
  Close([](QWidget& dialog) { Choose(dialog, "option_hide"); });
  ASSERT_FALSE(frame_.isVisible());
  QTimer::singleShot(0, &frame_, [this] { frame_.OnTrayCommand(CFrameWnd::kQuitCommand); });
  EXPECT_EQ(RunTheApplication(std::chrono::seconds(20), "option_hide"), 0);
  EXPECT_EQ(exit_dialogs_, 0);
  EXPECT_FALSE(frame_.tray().isVisible());
  EXPECT_FALSE(frame_.isVisible());
  EXPECT_FALSE(OutputLog().contains(QStringLiteral("用户选择退出了软件")));
}

// The avatar shows both logins: Alimama's and the Taobao authorisation.
TEST_F(FrameWindow, TheAvatarShowsBothLogins) {
  SetAlimamaLoggedIn(true);
  frame_.CheckLoginState();
  EXPECT_EQ(frame_.AvatarImage(), QStringLiteral("User/fail.png"));
  TaobaoAuth auth;
  auth.session_key = "6100e23a9f0bd1c7sessiona";
  SetTaobaoAuth(auth);
  frame_.CheckLoginState();
  EXPECT_EQ(frame_.AvatarImage(), QStringLiteral("User/ok.png"));
  SetAlimamaLoggedIn(false);
  frame_.CheckLoginState();
  EXPECT_EQ(frame_.AvatarImage(), QStringLiteral("User/fail.png"));
}

// Not fully signed in, the watch opens the account status box and reminds
// of the Taobao authorisation at once, then every two minutes; the box
// follows both sessions.
TEST_F(FrameWindow, TheWatchRemindsEveryTwoMinutesWhileNotFullySignedIn) {
  ASSERT_TRUE(test::PumpUntil([this] { return services_.taobao_session().Finished(); }));  // the start-up's query
  SetTaobaoAuth({});
  CUserInfoWnd& box = frame_.user_info();
  EXPECT_TRUE(box.isVisible());  // shown at start
  EXPECT_EQ(box.geometry(), QRect(30, 50, 250, 180));
  QSignalSpy reminded(&frame_, &CFrameWnd::TaobaoAuthReminder);
  box.hide();
  frame_.CheckLoginState();
  EXPECT_TRUE(box.isVisible());
  EXPECT_EQ(reminded.count(), 1);
  EXPECT_EQ(test::Find<QLabel>(box, "label_alimama_login_status")->text(), QStringLiteral("未授权"));
  EXPECT_EQ(test::Find<QLabel>(box, "label_taobao_auth_status")->text(), QStringLiteral("未授权"));
  test::Screenshot(box, QStringLiteral("user_info_wnd"));

  box.hide();
  clock_.Advance(CFrameWnd::kLoginReminderMs);
  frame_.CheckLoginState();
  EXPECT_FALSE(box.isVisible());
  EXPECT_EQ(reminded.count(), 1);

  // Alimama signed in, the Taobao session marked authorised but without its
  // key: the box still comes, the authorisation window does not.
  SetAlimamaLoggedIn(true);
  SetAlimamaMember(12345678, QStringLiteral("小鹿优选"));
  SetTaobaoAuthState(TaobaoAuth::kAuthorised);
  clock_.Advance(1);
  frame_.CheckLoginState();
  EXPECT_TRUE(box.isVisible());
  EXPECT_EQ(reminded.count(), 1);
  EXPECT_EQ(frame_.AvatarImage(), QStringLiteral("User/fail.png"));
  EXPECT_EQ(test::Find<QLabel>(box, "label_alimama_login_status")->text(), QStringLiteral("已授权：小鹿优选"));

  TaobaoAuth auth;
  auth.session_key = QStringLiteral("6100e23a9f0bd1c7sessiona");
  auth.taobao_user_nick = QStringLiteral("小鹿优选旗舰");
  auth.auth_state = TaobaoAuth::kAuthorised;
  SetTaobaoAuth(auth);
  box.hide();
  clock_.Advance(CFrameWnd::kLoginReminderMs + 1);
  frame_.CheckLoginState();
  EXPECT_EQ(frame_.AvatarImage(), QStringLiteral("User/ok.png"));
  EXPECT_FALSE(box.isVisible());  // signed in: no reminder
  EXPECT_EQ(test::Find<QLabel>(box, "label_taobao_auth_status")->text(), QStringLiteral("已授权：小鹿优选旗舰"));
}

// The box's buttons: the Alimama login always; the Taobao authorisation
// only for an account that uses it, else a message box.
TEST_F(FrameWindow, TheAccountStatusBoxOpensTheLoginWindows) {
  QTest::mouseClick(test::Find<QPushButton>(frame_, "btn_user_avater"), Qt::LeftButton);
  CUserInfoWnd& box = frame_.user_info();
  ASSERT_TRUE(box.isVisible());
  EXPECT_EQ(test::Find<QLabel>(box, "label_user_info_title")->text(), QStringLiteral("淘宝联盟授权状态"));
  EXPECT_EQ(test::Find<QLabel>(box, "label_alimama_login_name")->text(), QStringLiteral("联盟老接口"));
  EXPECT_EQ(test::Find<QLabel>(box, "label_taobao_auth_name")->text(), QStringLiteral("联盟新接口"));
  QSignalSpy alimama(&box, &CUserInfoWnd::AlimamaLoginRequested);
  QSignalSpy taobao(&box, &CUserInfoWnd::TaobaoAuthRequested);
  auto* show_alimama = test::Find<QPushButton>(box, "btn_show_alimama_login");
  auto* show_taobao = test::Find<QPushButton>(box, "btn_show_taobao_auth");
  EXPECT_EQ(show_alimama->text(), QStringLiteral("登录授权"));
  EXPECT_EQ(show_taobao->text(), QStringLiteral("登录授权"));
  QTest::mouseClick(show_alimama, Qt::LeftButton);
  EXPECT_EQ(alimama.count(), 1);

  AccountSession account = CurrentAccount();
  account.privilege_mode = PrivilegeMode::kOldInterface;
  SetAccount(account);
  QTest::mouseClick(show_taobao, Qt::LeftButton);
  EXPECT_EQ(taobao.count(), 0);
  ASSERT_FALSE(prompt_.Shown().empty());
  EXPECT_EQ(prompt_.Shown().back(), (PromptBox{QStringLiteral("当前模式仅需要老接口调用，无需登录新接口"),
                                               QStringLiteral("提醒"), PromptIcon::kNone, true}));
  account.privilege_mode = PrivilegeMode::kNewInterface;
  SetAccount(account);
  QTest::mouseClick(show_taobao, Qt::LeftButton);
  EXPECT_EQ(taobao.count(), 1);
  QTest::mouseClick(test::Find<QPushButton>(box, "closebtn"), Qt::LeftButton);
  EXPECT_FALSE(box.isVisible());
}

// Selecting the settings page drops its unsaved edits; selecting the site
// page shows the default PID set meanwhile.
TEST_F(FrameWindow, TheSettingsAndSitePagesReloadWhenSelected) {
  QTest::mouseClick(test::Find<QPushButton>(frame_, "option_setting"), Qt::LeftButton);
  auto* wx = test::Find<QPlainTextEdit>(frame_, "richedit_wx_template");
  const QString saved = wx->toPlainText();
  wx->setPlainText(QStringLiteral("未保存的模板"));
  QTest::mouseClick(test::Find<QPushButton>(frame_, "option_send"), Qt::LeftButton);
  QTest::mouseClick(test::Find<QPushButton>(frame_, "option_setting"), Qt::LeftButton);
  EXPECT_EQ(wx->toPlainText(), saved);

  QTest::mouseClick(test::Find<QPushButton>(frame_, "option_site"), Qt::LeftButton);
  auto* pid = test::Find<QLineEdit>(frame_, "edit_site_pid");
  EXPECT_EQ(pid->text(), QStringLiteral("您还未设置默认PID"));
  UpdateConfig([](AppConfig& c) { c.wx_default_pid = QStringLiteral("mm_12345678_1001_2001"); });
  QTest::mouseClick(test::Find<QPushButton>(frame_, "option_send"), Qt::LeftButton);
  QTest::mouseClick(test::Find<QPushButton>(frame_, "option_site"), Qt::LeftButton);
  EXPECT_EQ(pid->text(), QStringLiteral("mm_12345678_1001_2001"));
  test::Screenshot(frame_, QStringLiteral("frame_wnd_site"));
}

// The log window shows what was printed before it opened and follows what
// comes while it is open, from any thread; hidden, it is left alone.
TEST_F(FrameWindow, TheLogWindowFollowsThePrintsWhileShown) {
  CLogWnd& log = frame_.log_window();
  EXPECT_FALSE(log.isVisible());
  QTest::mouseClick(test::Find<QPushButton>(frame_, "btn_show_log"), Qt::LeftButton);
  EXPECT_TRUE(log.isVisible());
  EXPECT_EQ(log.size(), QSize(500, 400));
  auto* text = test::Find<QPlainTextEdit>(log, "richedit_log");
  EXPECT_TRUE(text->toPlainText().contains(QStringLiteral("初始化完成！")));
  std::thread([] {
    for (int i = 0; i < 2000; ++i) LogPrint(u"第%d行：商品状态已变更，等待下一次发送", i);
  }).join();
  ASSERT_TRUE(test::PumpUntil([&] { return text->toPlainText().contains(QStringLiteral("第1999行")); }));
  EXPECT_EQ(text->toPlainText(), AppLog().Text());
  EXPECT_LE(text->toPlainText().size(), LogSink::kTrimAbove);
  test::Screenshot(log, QStringLiteral("log_wnd"));

  QTest::mouseClick(test::Find<QPushButton>(log, "closebtn"), Qt::LeftButton);
  EXPECT_FALSE(log.isVisible());
  LogPrint(u"隐藏时打印");
  QCoreApplication::processEvents();
  EXPECT_FALSE(text->toPlainText().contains(QStringLiteral("隐藏时打印")));
  log.ShowLog(true);
  EXPECT_TRUE(text->toPlainText().contains(QStringLiteral("隐藏时打印")));
  log.ShowLog(false);
}

}  // namespace
}  // namespace prunko
