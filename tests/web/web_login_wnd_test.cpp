// The Alimama web login window under offscreen Qt WebEngine, against the
// stand-ins' Taobao login page and Alimama site: the automatic login end
// to end, the pause box, the login page's rules, the quick-login button's
// layout rule, the watcher's hide and reload, the Aliwangwang status.

#include "ui/web/web_login_wnd.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "alimama/alimama_session.h"
#include "alimama/web_login_rules.h"
#include "core/log_sink.h"
#include "net/endpoints.h"
#include "sandbox/stand_in_server.h"
#include "web_window_fixture.h"

namespace prunko {
namespace {

using Misbehaviour = sandbox::AlimamaStandIn::Misbehaviour;

class WebLoginWindow : public test::WebWindowFixture {
 protected:
  void SetUp() override {
    WebWindowFixture::SetUp();
    window_ = std::make_unique<CWebLoginWnd>(services_, events_);
  }
  void TearDown() override {
    window_.reset();
    WebWindowFixture::TearDown();
  }

  QString Tips() { return test::Find<QLabel>(*window_, "label_tips")->text(); }
  bool TipsBecome(const char* text) {
    const bool became = test::PumpUntil([&] { return Tips() == QString::fromUtf8(text); }, std::chrono::seconds(30));
    EXPECT_TRUE(became) << "tips stayed " << Tips().toStdString() << ", not " << text;
    return became;
  }
  // The watcher's first round finds no session and loads the login page,
  // whose quick login is then due; the test takes its steps by hand.
  void AwaitLoginPage() {
    ASSERT_TRUE(TipsBecome("状态：开始自动登录"));
    window_->quick_login_timer().stop();
  }
  // The quick login's steps, their waits skipped; the window then hides.
  void QuickLogin() {
    window_->OnQuickLoginTimer();
    ASSERT_TRUE(test::PumpUntil([&] { return window_->quick_login_click_timer().isActive(); }));
    test::WaitForPagePainted(window_->browser());  // as the 8 s the program waits would
    window_->OnQuickLoginClick();
    ASSERT_TRUE(test::PumpUntil([&] { return !window_->isVisible(); }, std::chrono::seconds(30)));
  }

  std::unique_ptr<CWebLoginWnd> window_;
};

TEST_F(WebLoginWindow, ShowsEveryDocumentedControlAndTheAliwangwangStatus) {
  // As set up, before any worker reported.
  CWebLoginWnd& w = *window_;
  EXPECT_EQ(w.size(), QSize(600, 500));
  EXPECT_EQ(w.windowTitle(), QStringLiteral("阿里妈妈登录"));
  EXPECT_TRUE(w.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_EQ(test::Find<QLabel>(w, "label_web_login_title")->text(), QStringLiteral("阿里妈妈 登录 (备用老接口）"));
  auto* status = test::Find<QLabel>(w, "label_aliclient_status_txt");
  EXPECT_EQ(status->text(), QStringLiteral("未运行阿里旺旺/千牛，无法自动登录"));
  EXPECT_EQ(status->font().pointSize(), 14);
  EXPECT_TRUE(status->font().bold());
  EXPECT_EQ(test::Find<QPushButton>(w, "btn_start_auto_login_alimama")->text(), QStringLiteral("自动登录"));
  EXPECT_EQ(test::Find<QPushButton>(w, "btn_start_manual_login_alimama")->text(), QStringLiteral("手动登录"));
  EXPECT_EQ(Tips(), QStringLiteral("状态：等待登录"));
  auto* pause = test::Find<QCheckBox>(w, "checkbox_pause_login");
  EXPECT_EQ(pause->text(), QStringLiteral("暂停自动登录"));
  EXPECT_FALSE(pause->isChecked());
  EXPECT_EQ(test::Find<QPushButton>(w, "btn_web_login_down_wangwang")->text(),
            QStringLiteral("提示:如果不能正常登录，请点这里下载安装“阿里旺旺”即可快速自动登录"));
  EXPECT_NE(test::Find<CWebBrowserUI>(w, "web_login_alimama"), nullptr);
  EXPECT_EQ(test::Find<QLabel>(w, "label_nav_status")->text(), QStringLiteral("初始化完成"));
  EXPECT_NE(test::Find<QPushButton>(w, "closebtn"), nullptr);
  EXPECT_TRUE(w.auto_login_timer().isActive());
  EXPECT_EQ(w.auto_login_timer().interval(), CWebLoginWnd::kFirstNavigationMs);

  // The detector's rounds: missing, then running.
  const auto colour = [status] { return status->palette().color(QPalette::WindowText).rgba(); };
  ASSERT_TRUE(test::PumpUntil([&] { return status->text() == QStringLiteral("你还未运行阿里旺旺/千牛，请手动登录"); }));
  EXPECT_EQ(colour(), 0xFFFF7B00);
  SimWindow aliwangwang;
  aliwangwang.title = kAliwangwangTitle;
  desktop_.AddWindow(aliwangwang);
  detect_gate_.Open();
  ASSERT_TRUE(test::PumpUntil([&] { return status->text() == QStringLiteral("您已运行阿里旺旺/千牛，可以自动登录"); }));
  EXPECT_EQ(colour(), 0xFF37BA0C);

  // Closing only hides it.
  w.show();
  test::Find<QPushButton>(w, "closebtn")->click();
  EXPECT_FALSE(w.isVisible());
  w.show();
  EXPECT_FALSE(w.close());
  EXPECT_FALSE(w.isVisible());
}

// The watcher's first round finds no session and asks for the login page
// at once; its quick-login button is found and clicked after the timers,
// the home page's cookies are captured and confirmed, and the window hides.
TEST_F(WebLoginWindow, LogsInByItselfAndHides) {
  window_->show();
  ASSERT_TRUE(TipsBecome("状态：开始自动登录"));
  EXPECT_FALSE(window_->auto_login_timer().isActive());  // the watcher's reload took its place
  EXPECT_TRUE(window_->quick_login_timer().isActive());
  EXPECT_EQ(window_->quick_login_timer().interval(), CWebLoginWnd::kQuickLoginMs);
  window_->quick_login_timer().stop();
  const QString page = window_->browser().url().toString();
  EXPECT_TRUE(page.startsWith(AutoLoginAddress(CurrentEndpoints()) + QStringLiteral("&mtick="))) << page.toStdString();
  EXPECT_TRUE(test::Find<QLabel>(*window_, "label_nav_status")->text().startsWith(QStringLiteral("[页面] https://")));
  // Its own Referer (the engine writes the escapes of its query's
  // delimiters out: "http%3A%2F%2F" goes as "http://").
  std::string referer;
  std::string target;
  for (const sandbox::RecordedRequest& r : StandIns().tls().Requests()) {
    if (r.path != "/member/login.jhtml") continue;
    referer = r.Header("Referer");
    target = "https://" + r.host + r.target;
  }
  EXPECT_EQ(QUrl::fromPercentEncoding(QByteArray::fromStdString(referer)),
            QUrl::fromPercentEncoding(QByteArray::fromStdString(target)));
  EXPECT_TRUE(target.ends_with("&mtick=" + std::to_string(clock_.TickCount()))) << target;
  ScreenshotWithPage(*window_, window_->browser(), QStringLiteral("web_login_wnd"));

  window_->OnQuickLoginTimer();
  EXPECT_TRUE(AppLog().Text().contains(QStringLiteral("自动登录阿里妈妈")));
  EXPECT_EQ(Tips(), QStringLiteral("状态：判断是否有快捷登录"));
  ASSERT_TRUE(test::PumpUntil([&] { return window_->quick_login_click_timer().isActive(); }));
  EXPECT_EQ(window_->quick_login_click_timer().interval(), CWebLoginWnd::kQuickLoginPauseMs);
  window_->OnQuickLoginClick();
  EXPECT_EQ(Tips(), QStringLiteral("状态：开始快捷登录"));
  EXPECT_TRUE(AppLog().Text().contains(QStringLiteral("使用快捷登录，自动登录阿里妈妈")));

  ASSERT_TRUE(test::PumpUntil([&] { return !window_->isVisible(); }, std::chrono::seconds(30)));
  EXPECT_EQ(Tips(), QStringLiteral("状态：阿里妈妈登录成功"));
  const AlimamaSession session = CurrentAlimamaSession();
  EXPECT_TRUE(session.loggedIn);
  EXPECT_EQ(session.memberId, sandbox::AlimamaStandIn::kMemberId);
  EXPECT_EQ(session.tbToken, QString::fromLatin1(sandbox::AlimamaStandIn::kToken));
  EXPECT_TRUE(session.cookie.contains(u"cookie2=1c2d3e4f5a6b"));  // HttpOnly, from the browser's store
}

// Logged in, the watcher hides the window every round, however often the
// user opens it; once the site forgets the session it loads the login
// page again, and the quick login follows.
TEST_F(WebLoginWindow, TheWatcherHidesItWhileTheSessionHoldsAndReloadsOnceItIsLost) {
  window_->show();
  AwaitLoginPage();
  QuickLogin();
  window_->show();
  QSignalSpy watched(&events_, &ServiceEvents::SessionWatched);
  watch_gate_.Open();
  ASSERT_TRUE(watched.wait(30000));
  EXPECT_EQ(watched.takeFirst(), (QVariantList{true, false}));
  EXPECT_FALSE(window_->isVisible());

  StandIns().alimama().SetMisbehaviour(Misbehaviour::kLoggedOut);
  watch_gate_.Open();
  ASSERT_TRUE(watched.wait(30000));
  EXPECT_EQ(watched.takeFirst(), (QVariantList{false, true}));
  StandIns().alimama().SetMisbehaviour(Misbehaviour::kNone);
  ASSERT_TRUE(TipsBecome("状态：开始自动登录"));
  EXPECT_TRUE(window_->quick_login_timer().isActive());
}

// Paused: no quick login, no timer on the login page, no reload by the
// watcher. The manual-login button pauses, the auto-login button resumes.
TEST_F(WebLoginWindow, ThePauseBoxStopsEveryAutomaticStep) {
  window_->show();
  AwaitLoginPage();
  auto* pause = test::Find<QCheckBox>(*window_, "checkbox_pause_login");
  QTest::mouseClick(pause, Qt::LeftButton, {}, QPoint(8, pause->height() / 2));
  ASSERT_TRUE(pause->isChecked());
  EXPECT_TRUE(services_.web_login().paused());

  window_->OnQuickLoginTimer();
  EXPECT_EQ(Tips(), QStringLiteral("状态：您已经暂停自动登录！"));
  EXPECT_FALSE(window_->quick_login_click_timer().isActive());

  window_->NavigateToAutoLogin();
  ASSERT_TRUE(TipsBecome("状态：您已经暂停自动登录，请手动登录"));
  EXPECT_FALSE(window_->quick_login_timer().isActive());

  QSignalSpy watched(&events_, &ServiceEvents::SessionWatched);
  watch_gate_.Open();
  ASSERT_TRUE(watched.wait(30000));
  EXPECT_EQ(watched.takeFirst(), (QVariantList{false, false}));  // lost, and no reload asked for

  QTest::mouseClick(test::Find<QPushButton>(*window_, "btn_start_auto_login_alimama"), Qt::LeftButton);
  EXPECT_FALSE(pause->isChecked());
  EXPECT_FALSE(services_.web_login().paused());
  EXPECT_EQ(Tips(), QStringLiteral("提示:开始自动登录阿里妈妈"));
  AwaitLoginPage();

  QTest::mouseClick(test::Find<QPushButton>(*window_, "btn_start_manual_login_alimama"), Qt::LeftButton);
  EXPECT_TRUE(pause->isChecked());
  ASSERT_TRUE(TipsBecome("状态：等待手动登录"));
  EXPECT_TRUE(window_->browser().url().toString().contains(u"disableQuickLogin=true"));
  ScreenshotWithPage(*window_, window_->browser(), QStringLiteral("web_login_wnd_manual"));
}

// The login host exactly starts the quick login; a longer host that only
// contains it does not; a page of the Alimama root domain is checked, and
// a failed check loads the login page again 5 s later.
TEST_F(WebLoginWindow, OnlyTheLoginHostItselfStartsTheQuickLogin) {
  AwaitLoginPage();
  CWebBrowserUI& browser = window_->browser();
  emit browser.DocumentComplete(QUrl(QStringLiteral("https://login.taobao.test.evil.test/member/login.jhtml")));
  EXPECT_FALSE(window_->quick_login_timer().isActive());
  emit browser.DocumentComplete(QUrl(QStringLiteral("https://login.taobao.test/member/login.jhtml?x=1")));
  EXPECT_TRUE(window_->quick_login_timer().isActive());
  window_->quick_login_timer().stop();

  QSignalSpy checked(&events_, &ServiceEvents::LoginPageChecked);
  emit browser.DocumentComplete(QUrl(QStringLiteral("http://pub.alimama.test/myunion.htm")));
  ASSERT_TRUE(checked.wait(30000));
  EXPECT_EQ(Tips(), QStringLiteral("状态：登录无效，用户信息获取失败"));
  EXPECT_TRUE(window_->auto_login_timer().isActive());
  EXPECT_EQ(window_->auto_login_timer().interval(), CWebLoginWnd::kRetryMs);
  window_->auto_login_timer().stop();
}

// A button at top 30 or above is not laid out yet: nothing is clicked.
TEST_F(WebLoginWindow, AQuickLoginButtonAtTop30IsNotClicked) {
  window_->show();
  AwaitLoginPage();
  sandbox::StandInServer pages;
  for (const int top : {30, 31}) {
    pages.Handle("127.0.0.1", "GET", "/top" + std::to_string(top),
                 sandbox::Reply(200,
                                "<html><body style=\"margin:0\"><button id=\"J_SubmitQuick\" "
                                "style=\"position:absolute;left:40px;top:" +
                                    std::to_string(top) + "px\">快速进入</button></body></html>"));
  }
  ASSERT_TRUE(pages.Start());
  for (const int top : {30, 31}) {
    SCOPED_TRACE(top);
    const QString address = QString::fromStdString(pages.BaseUrl("127.0.0.1") + "/top" + std::to_string(top));
    window_->browser().NavigateUrl(address);
    ASSERT_EQ(test::NextDocument(window_->browser()), QUrl(address));
    window_->OnQuickLoginTimer();
    EXPECT_EQ(Tips(), QStringLiteral("状态：判断是否有快捷登录"));
    RunScript(window_->browser(), QStringLiteral("1"));  // the button's lookup has answered before
    EXPECT_EQ(window_->quick_login_click_timer().isActive(), top > 30);
    window_->quick_login_click_timer().stop();
  }
}

}  // namespace
}  // namespace prunko
