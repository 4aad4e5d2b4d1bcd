// The Taobao authorisation window under offscreen Qt WebEngine: the grant
// on the stand-ins' OAuth page end to end, the share box, the session
// source at start, and the account of the old interface that never sees it.

#include "ui/web/taobao_auth_wnd.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>

#include "cloud/taobao_auth.h"
#include "core/app_config.h"
#include "core/config_file.h"
#include "net/endpoints.h"
#include "web_window_fixture.h"

namespace prunko {
namespace {

// The seeded account that uses the new interface and has not authorised.
AccountSession UnauthorisedAccount() {
  AccountSession a;
  a.user_id = 1000004;
  a.nickname = QStringLiteral("淘小铺");
  a.mobile = QStringLiteral("13600136000");
  a.auth_token = QStringLiteral("tok-13600136000-5b2e");
  a.privilege_mode = PrivilegeMode::kNewThenOld;
  return a;
}

class TaobaoAuthWindow : public test::WebWindowFixture {
 protected:
  std::unique_ptr<CTaobaoAuthWnd> MakeWindow(const QString& session_from_mobile) {
    UpdateConfig([&](AppConfig& c) { c.session_from_mobile = session_from_mobile; });
    return std::make_unique<CTaobaoAuthWnd>(services_);
  }
  static QString StoredMobile() {
    AppConfig stored;
    stored.config_path = CurrentConfig().config_path;
    EXPECT_TRUE(LoadConfig(stored));
    return stored.session_from_mobile;
  }
  bool QueryDone() {
    return test::PumpUntil([this] { return services_.taobao_session().Finished(); }, std::chrono::seconds(30));
  }
};

TEST_F(TaobaoAuthWindow, ShowsEveryDocumentedControlAndStartsFromTheStoredNumbersLength) {
  const std::unique_ptr<CTaobaoAuthWnd> window = MakeWindow(QStringLiteral("139001390"));  // 9 characters
  EXPECT_EQ(window->source(), SessionSource::kOwn);
  EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(window->size(), QSize(365, 430));
  EXPECT_EQ(window->windowTitle(), QStringLiteral("淘宝联盟授权"));
  auto* own = test::Find<QPushButton>(*window, "option_taobao_auth");
  EXPECT_EQ(own->text(), QStringLiteral("淘宝联盟授权登录"));
  EXPECT_TRUE(own->isChecked());
  EXPECT_EQ(test::Find<QPushButton>(*window, "option_session_share")->text(), QStringLiteral("共享授权"));
  EXPECT_EQ(test::Find<QStackedWidget>(*window, "tab_panels")->currentIndex(), 0);
  EXPECT_EQ(test::Find<CWebBrowserUI>(*window, "web_taobao_auth")->geometry(), QRect(-245, 0, 800, 388));
  EXPECT_EQ(test::Find<QLabel>(*window, "label_session_share")->text(),
            QStringLiteral("从另一个Velmorind账户共享授权，填手机号："));
  EXPECT_EQ(test::Find<QPushButton>(*window, "btn_save_session_from_mobile")->text(), QStringLiteral("保存"));
  EXPECT_NE(test::Find<QLineEdit>(*window, "edit_session_from_mobile"), nullptr);

  EXPECT_EQ(MakeWindow(QStringLiteral("1390013900"))->source(), SessionSource::kShared);  // 10
}

// The authorise page of this account, granted: the authorisation host's
// success page hides the window, and the session query fills TaobaoAuth.
TEST_F(TaobaoAuthWindow, TheGrantEndsInTheSessionQuery) {
  SetAccount(UnauthorisedAccount());
  const std::unique_ptr<CTaobaoAuthWnd> window = MakeWindow(QStringLiteral("13900139000"));
  window->ShowWindow(true);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(test::Find<QLineEdit>(*window, "edit_session_from_mobile")->text(), QStringLiteral("13900139000"));
  const QUrl page = test::NextDocument(window->browser());
  EXPECT_EQ(page, CWebBrowserUI::AddressOf(AuthoriseAddress(CurrentEndpoints(), CurrentAccount())));
  ScreenshotWithPage(*window, window->browser(), QStringLiteral("taobao_auth_wnd"));

  RunScript(window->browser(), QStringLiteral("document.getElementById('J_Grant').click()"));
  ASSERT_TRUE(test::PumpUntil([&] { return !window->isVisible(); }, std::chrono::seconds(30)));
  EXPECT_TRUE(window->browser().url().path().endsWith(u"/tb-session/success"));
  EXPECT_EQ(window->source(), SessionSource::kOwn);
  EXPECT_EQ(CurrentConfig().session_from_mobile, QString());
  EXPECT_EQ(StoredMobile(), QString());
  ASSERT_TRUE(QueryDone());
  const TaobaoAuth auth = CurrentTaobaoAuth();
  EXPECT_EQ(auth.session_key, QStringLiteral("6100granted1000004c0de7f"));
  EXPECT_EQ(auth.taobao_user_nick, QStringLiteral("淘小铺的淘宝"));
  EXPECT_EQ(auth.auth_state, TaobaoAuth::kAuthorised);
}

// The share tab: the number typed with blanks is stored without them, the
// session then comes by that number.
TEST_F(TaobaoAuthWindow, ASharedMobileNumberIsStoredWithoutBlanksAndQueried) {
  SetAccount(UnauthorisedAccount());
  const std::unique_ptr<CTaobaoAuthWnd> window = MakeWindow(QString());
  window->ShowWindow(true);
  QTest::mouseClick(test::Find<QPushButton>(*window, "option_session_share"), Qt::LeftButton);
  EXPECT_EQ(test::Find<QStackedWidget>(*window, "tab_panels")->currentIndex(), 1);
  auto* box = test::Find<QLineEdit>(*window, "edit_session_from_mobile");
  box->setText(QStringLiteral(" 138 0013 8000 "));
  test::Screenshot(*window, QStringLiteral("taobao_auth_wnd_share"));
  QTest::mouseClick(test::Find<QPushButton>(*window, "btn_save_session_from_mobile"), Qt::LeftButton);
  EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(window->source(), SessionSource::kShared);
  EXPECT_EQ(CurrentConfig().session_from_mobile, QStringLiteral("13800138000"));
  EXPECT_EQ(StoredMobile(), QStringLiteral("13800138000"));
  ASSERT_TRUE(QueryDone());
  EXPECT_EQ(CurrentTaobaoAuth().session_key, QStringLiteral("6100e23a9f0bd1c7sessiona"));
  EXPECT_EQ(CurrentTaobaoAuth().auth_state, TaobaoAuth::kAuthorised);
}

// An account of the old interface never sees the window, nor does its page
// load.
TEST_F(TaobaoAuthWindow, AnAccountOfTheOldInterfaceNeverSeesIt) {
  SetAccount(test::DemoAccountSession(PrivilegeMode::kOldInterface));
  const std::unique_ptr<CTaobaoAuthWnd> window = MakeWindow(QString());
  window->ShowWindow(true);
  window->Remind();
  EXPECT_FALSE(window->isVisible());
  EXPECT_FALSE(window->browser().url().toString().contains(u"authorize"))
      << window->browser().url().toString().toStdString();
}

}  // namespace
}  // namespace prunko
