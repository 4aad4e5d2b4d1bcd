// The main frame: its layout, the close flow, the notification-area icon,
// the login-state watch and the log window.

#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

#include "alimama/alimama_session.h"
#include "cloud/cloud_fixture.h"
#include "cloud/taobao_auth.h"
#include "core/app_config.h"
#include "core/app_paths.h"
#include "core/ini_file.h"
#include "core/log_file.h"
#include "core/log_sink.h"
#include "goods/goods_manager.h"
#include "support/fake_clock.h"
#include "support/process_state.h"
#include "support/recording_prompt.h"
#include "support/sample_goods.h"
#include "support/test_support.h"
#include "support/widget_helpers.h"
#include "ui/frame_wnd.h"
#include "ui/log_wnd.h"

namespace prunko {
namespace {

// On the stand-ins: the frame's workers (the groups list, the start-up
// session query) never leave loopback.
class FrameWindow : public test::CloudFixture {
 protected:
  void SetUp() override {
    CloudFixture::SetUp();
    AppPaths paths;
    paths.app_data_dir = dir_.path();
    paths.exe_dir = dir_.File("exe/");
    paths.temp_dir = dir_.File("temp/");
    paths.cached_dir = dir_.File("cache/");
    paths.log_dir = dir_.File("log/");
    SetPaths(paths);
    InstallLogFileWriter(paths.log_dir);
    // A saved pool, which the frame loads into its list at start.
    GoodsManager saved;
    for (const GoodsItem& g : test::SampleGoods(8)) saved.AddGoods(g, false, false, false);
    saved.SavePool();
    frame_.InitWindow();
    frame_.show();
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

  test::RecordingPrompt prompt_;
  ScopedPrompt use_prompt_{prompt_};
  GoodsManager goods_;
  CFrameWnd frame_{goods_};
};

TEST_F(FrameWindow, Layout) {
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
  test::Screenshot(frame_, QStringLiteral("frame_wnd"));
}

// The settings and the pool are saved before the dialog, whatever the user
// chooses in it.
TEST_F(FrameWindow, TheCloseFlow) {
  QSignalSpy quit(&frame_, &CFrameWnd::QuitRequested);
  Close([](QWidget& dialog) {
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("关闭提醒"));
    EXPECT_TRUE(test::Find<QRadioButton>(dialog, "option_close")->isChecked());
    test::Screenshot(dialog, QStringLiteral("exit_wnd"));
    QTest::mouseClick(test::Find<QPushButton>(dialog, "closebtn"), Qt::LeftButton);
  });
  EXPECT_TRUE(frame_.isVisible());
  EXPECT_EQ(quit.count(), 0);
  const IniFile saved(dir_.File("config.cfg"));
  EXPECT_EQ(saved.ReadString(u"Send", u"mode"), QStringLiteral("2"));
  EXPECT_TRUE(QFile::exists(Paths().cached_dir + "goods_source_list.txt"));

  // To the notification area and back with a left click.
  Close([](QWidget& dialog) { Choose(dialog, "option_hide"); });
  EXPECT_FALSE(frame_.isVisible());
  EXPECT_TRUE(frame_.tray().isVisible());
  frame_.OnTrayActivated(QSystemTrayIcon::Trigger);
  EXPECT_TRUE(frame_.isVisible());
  EXPECT_FALSE(frame_.tray().isVisible());

  Close([](QWidget& dialog) { Choose(dialog, "option_close"); });
  EXPECT_EQ(quit.count(), 1);
  EXPECT_TRUE(OutputLog().contains(QStringLiteral("用户选择退出了软件")));
}

TEST_F(FrameWindow, QuitFromTheTrayMenuLeavesNoExitEntry) {
  QSignalSpy quit(&frame_, &CFrameWnd::QuitRequested);
  Close([](QWidget& dialog) { Choose(dialog, "option_hide"); });
  frame_.OnTrayCommand(CFrameWnd::kShowCommand);
  EXPECT_TRUE(frame_.isVisible());
  Close([](QWidget& dialog) { Choose(dialog, "option_hide"); });
  frame_.OnTrayCommand(CFrameWnd::kQuitCommand);
  EXPECT_EQ(quit.count(), 1);
  EXPECT_FALSE(frame_.tray().isVisible());
  EXPECT_FALSE(OutputLog().contains(QStringLiteral("用户选择退出了软件")));
}

// The avatar shows both logins: Alimama's and the Taobao authorisation.
TEST_F(FrameWindow, TheLoginStateWatch) {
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

// The log window shows what was printed before it opened and follows what
// comes while it is open, from any thread; hidden, it is left alone.
TEST_F(FrameWindow, TheLogWindow) {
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
