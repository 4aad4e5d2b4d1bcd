// The account login window against the cloud stand-in.

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "cloud/cloud_fixture.h"
#include "send/app_services.h"
#include "support/recording_prompt.h"
#include "support/widget_helpers.h"
#include "ui/service_events.h"
#include "ui/vmr_login_wnd.h"

namespace prunko {
namespace {

// Fixture for the login window. It shares a recording prompt, the application services and the
// event bridge built on them. Each test creates its own window.
class LoginWindow : public test::CloudFixture {
 protected:
  // The login must report Finished before the base class tears down. That way a login still
  // running on its worker ends while the fixture's members exist.
  void TearDown() override {
    // No login may outlive the test's records.
    EXPECT_TRUE(test::PumpUntil([this] { return services_.login().Finished(); }));
    test::CloudFixture::TearDown();
  }
  // label_tips is where the window reports progress, failures and success. The tests read it after
  // each step.
  QString Tip(CVmrLoginWnd& w) { return test::Find<QLabel>(w, "label_tips")->text(); }
  // Runs the window as start-up does and waits until the login settled.
  void TypeAndPress(CVmrLoginWnd& w, const QString& mobile, const QString& password, int key_or_click) {
    // Returns right after the press without waiting. Callers pump until the outcome they expect.
    auto* edit_mobile = test::Find<QLineEdit>(w, "edit_mobile");
    auto* edit_password = test::Find<QLineEdit>(w, "edit_password");
    // Clearing first makes a second call replace the fields' text rather than append to it.
    edit_mobile->clear();
    edit_password->clear();
    QTest::keyClicks(edit_mobile, mobile);
    QTest::keyClicks(edit_password, password);
    // Zero means a mouse click on btn_login. Any other value is cast to a Qt::Key and sent to the
    // password field, for example Qt::Key_Return or Qt::Key_Enter below.
    if (key_or_click == 0) {
      QTest::mouseClick(test::Find<QPushButton>(w, "btn_login"), Qt::LeftButton);
    } else {
      QTest::keyClick(edit_password, static_cast<Qt::Key>(key_or_click));
    }
  }

  // Members are built in order and destroyed in reverse. The prompt outlives the ScopedPrompt that
  // installs it, and services_ outlives events_, which is constructed from it.
  test::RecordingPrompt prompt_;
  ScopedPrompt use_prompt_{prompt_};
  AppServices services_;
  ServiceEvents events_{services_};
};

// Labels, the checkbox and buttons all expose a "text" property. That lets one loop check each
// named control's text and visibility.
TEST_F(LoginWindow, ShowsEveryDocumentedControl) {
  CVmrLoginWnd w(services_, events_);
  w.show();
  EXPECT_EQ(w.size(), QSize(350, 500));
  EXPECT_EQ(w.windowTitle(), QStringLiteral("用户登录 - Velmorind微信助手"));
  EXPECT_TRUE(w.windowFlags() & Qt::FramelessWindowHint);
  const struct {
    const char* name;
    const char* text;
  } texts[] = {{"label_login_title", "Velmorind微信发群助手登录 - 自动发单，解放双手"},
               {"checkbox_remember", "记住密码"},
               {"btn_login", "登录"},
               {"open_help_page", "使用帮助"}};
  for (const auto& t : texts) {
    QWidget* control = w.findChild<QWidget*>(QString::fromLatin1(t.name));
    // ASSERT stops at the first missing control, and the streamed name says which one.
    ASSERT_NE(control, nullptr) << t.name;
    EXPECT_EQ(control->property("text").toString(), QString::fromUtf8(t.text)) << t.name;
    EXPECT_TRUE(control->isVisible()) << t.name;
  }
  EXPECT_EQ(test::Find<QPushButton>(w, "minbtn")->toolTip(), QStringLiteral("最小化"));
  EXPECT_EQ(test::Find<QPushButton>(w, "closebtn")->toolTip(), QStringLiteral("关闭"));
  EXPECT_EQ(test::Find<QPushButton>(w, "btn_logo")->size(), QSize(80, 80));
  EXPECT_EQ(test::Find<QLineEdit>(w, "edit_password")->echoMode(), QLineEdit::Password);
  EXPECT_EQ(test::Find<QLabel>(w, "label_tips")->height(), 17);
  test::Screenshot(w, QStringLiteral("vmr_login_wnd"));
}

// The checkbox follows whether a password is stored. With both values saved, both fields are
// filled and the box is checked. With the password cleared, only the mobile number is filled and
// the box is unchecked.
TEST_F(LoginWindow, FillsInTheRememberedCredentials) {
  UpdateConfig([](AppConfig& c) {
    c.username = "13800138000";
    c.password = "abc123";
  });
  {
    CVmrLoginWnd w(services_, events_);
    EXPECT_EQ(test::Find<QLineEdit>(w, "edit_mobile")->text(), QStringLiteral("13800138000"));
    EXPECT_EQ(test::Find<QLineEdit>(w, "edit_password")->text(), QStringLiteral("abc123"));
    EXPECT_TRUE(test::Find<QCheckBox>(w, "checkbox_remember")->isChecked());
  }
  UpdateConfig([](AppConfig& c) { c.password.clear(); });
  CVmrLoginWnd w(services_, events_);
  EXPECT_EQ(test::Find<QLineEdit>(w, "edit_mobile")->text(), QStringLiteral("13800138000"));
  EXPECT_TRUE(test::Find<QLineEdit>(w, "edit_password")->text().isEmpty());
  EXPECT_FALSE(test::Find<QCheckBox>(w, "checkbox_remember")->isChecked());
}

// Return in either field logs in as the button does; a wrong password
// leaves the window open with the fields as typed.
TEST_F(LoginWindow, AWrongPasswordIsToldThenTheRightOneLogsIn) {
  CVmrLoginWnd w(services_, events_);
  w.open();
  TypeAndPress(w, QStringLiteral("13800138000"), QStringLiteral("wrong"), Qt::Key_Return);
  // The tip changes and the button disables as soon as Return is pressed, before any pumping, so
  // the request runs off the UI thread.
  EXPECT_EQ(Tip(w), QStringLiteral("正在登陆..."));
  EXPECT_FALSE(test::Find<QPushButton>(w, "btn_login")->isEnabled());
  // The button being enabled again is the sign that the failed attempt has completed.
  ASSERT_TRUE(test::PumpUntil([&] { return test::Find<QPushButton>(w, "btn_login")->isEnabled(); }));
  EXPECT_EQ(Tip(w), QStringLiteral("输入的Velmorind账号或者密码错误！忘了请去官网找回吧！"));
  EXPECT_EQ(test::Find<QLineEdit>(w, "edit_password")->text(), QStringLiteral("wrong"));
  EXPECT_TRUE(w.isVisible());

  QTest::keyClick(&w, Qt::Key_Escape);  // no special meaning
  EXPECT_TRUE(w.isVisible());

  // Zero selects the button click here, so both ways of submitting are covered.
  TypeAndPress(w, QStringLiteral("13800138000"), QStringLiteral("abc123"), 0);
  ASSERT_TRUE(test::PumpUntil([&] { return !w.isVisible(); }));
  // A successful login hides the window with result 1. Closing it instead gives 0, as the next
  // test shows.
  EXPECT_EQ(w.result(), 1);
  EXPECT_EQ(Tip(w), QStringLiteral("登录成功！"));
  EXPECT_EQ(CurrentAccount().auth_token, QStringLiteral("tok-13800138000-7f3a"));
}

TEST_F(LoginWindow, ClosingBeforeLoggingInGivesZero) {
  CVmrLoginWnd w(services_, events_);
  w.open();
  QTest::mouseClick(test::Find<QPushButton>(w, "closebtn"), Qt::LeftButton);
  EXPECT_FALSE(w.isVisible());
  EXPECT_EQ(w.result(), 0);
}

TEST_F(LoginWindow, AnUnreachableServiceWarns) {
  // With the API host unreachable, the failure reaches the user both as a warning prompt and in
  // the tip. The window stays open.
  Unreachable(sandbox::CloudStandIn::kApiHost);
  CVmrLoginWnd w(services_, events_);
  w.open();
  TypeAndPress(w, QStringLiteral("13800138000"), QStringLiteral("abc123"), Qt::Key_Enter);
  ASSERT_TRUE(test::PumpUntil([&] { return !prompt_.Shown().empty(); }));
  EXPECT_EQ(prompt_.Shown()[0].title, QStringLiteral("连接Velmorind服务器失败"));
  EXPECT_EQ(prompt_.Shown()[0].icon, PromptIcon::kWarning);
  EXPECT_EQ(Tip(w), QStringLiteral("网络错误，无法连接Velmorind服务器，请稍候再试！"));
  EXPECT_TRUE(w.isVisible());
}

// A window closed while its login runs is left alone by the worker.
TEST_F(LoginWindow, ClosedWhileLoggingInTheWorkerLeavesItAlone) {
  // Heap-allocated so it can be deleted while its login is still running. The second press comes
  // while the first login is in flight.
  auto* w = new CVmrLoginWnd(services_, events_);
  w->open();
  TypeAndPress(*w, QStringLiteral("13800138000"), QStringLiteral("abc123"), 0);
  TypeAndPress(*w, QStringLiteral("13800138000"), QStringLiteral("abc123"), Qt::Key_Return);  // ignored
  delete w;
  EXPECT_TRUE(test::PumpUntil([this] { return services_.login().Finished(); }));
  // One more event round delivers anything the worker queued as it finished. This happens after
  // the window is gone. The token shows the login itself still completed.
  QCoreApplication::processEvents();
  EXPECT_EQ(CurrentAccount().auth_token, QStringLiteral("tok-13800138000-7f3a"));
}

}  // namespace
}  // namespace prunko
