// The embedded browser under offscreen Qt WebEngine, against pages a
// stand-in serves on loopback: navigation with a header, the addresses it
// reports, the cookies it hands to the process's store, an element found by
// id and clicked as a user clicks, and a certificate it must refuse.

#include <QCryptographicHash>
#include <QNetworkCookie>
#include <QSignalSpy>
#include <QSslCertificate>
#include <QSslKey>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "alimama/alimama_session.h"
#include "alimama/login_state.h"
#include "alimama/web_login_rules.h"
#include "core/log_sink.h"
#include "net/cookie_store.h"
#include "net/endpoints.h"
#include "sandbox/stand_in_server.h"
#include "sandbox/stand_ins.h"
#include "support/process_state.h"
#include "support/test_support.h"
#include "support/widget_helpers.h"
#include "ui/web/browser_profile.h"
#include "ui/web/web_browser.h"
#include "web_world.h"

namespace prunko {
namespace {

// The quick-login button, laid out at (120, 60), sends the page to /done.
constexpr char kLoginPage[] = R"(<html><body style="margin:0">
<button id="J_SubmitQuick" style="position:absolute;left:120px;top:60px;width:200px;height:40px"
        onclick="location.href='/done'">快速登录</button></body></html>)";

class WebBrowser : public ::testing::Test {
 protected:
  void SetUp() override {
    // Reset deletes every cookie in the shared profile and routes the client again, so a cookie
    // left by an earlier test cannot satisfy StoredCookie here.
    test::WebWorld::Reset();
    server_.Handle("127.0.0.1", "GET", "/login", [](const httplib::Request&, httplib::Response& res) {
      // cookie2 is HttpOnly, so page script cannot see it; the store test checks that it still
      // reaches the process store with http_only set.
      res.set_header("Set-Cookie", "cookie2=1c2d3e; Path=/; HttpOnly");
      res.set_content(kLoginPage, "text/html; charset=utf-8");
    });
    server_.Handle("127.0.0.1", "GET", "/done", [](const httplib::Request&, httplib::Response& res) {
      // Max-Age=0 expires cookie2, while the page's script sets _tb_token_ through
      // document.cookie, which cannot set HttpOnly: one page both removes one cookie and adds
      // another.
      res.set_header("Set-Cookie", "cookie2=; Path=/; Max-Age=0");
      res.set_content("<html><script>document.cookie='_tb_token_=e3b8f5; path=/'</script>done</html>",
                      "text/html; charset=utf-8");
    });
    ASSERT_TRUE(server_.Start());
    browser_ = std::make_unique<CWebBrowserUI>();
    // At 600 by 400, the button laid out at 120..320 across and 60..100 down lies wholly inside
    // the view, so a click on it reaches the page.
    browser_->resize(600, 400);
    browser_->show();
  }

  QString Url(const char* path) const { return QString::fromStdString(server_.BaseUrl("127.0.0.1")) + path; }

  QUrl NextDocument() { return test::NextDocument(*browser_); }

  // FindElementById answers through a callback. This pumps events for up to 10 s until it comes
  // back and returns nullopt when the element is missing or when no answer arrives; a missing
  // answer also fails an expectation.
  std::optional<QPointF> ElementAt(const QString& id) {
    bool answered = false;
    std::optional<QPointF> place;
    browser_->FindElementById(id, [&](std::optional<QPointF> found) {
      place = found;
      answered = true;
    });
    EXPECT_TRUE(test::PumpUntil([&] { return answered; }, std::chrono::seconds(10)));
    return place;
  }

  // First cookie in the process store with this name; domain and path are not compared.
  static std::optional<BrowserCookie> StoredCookie(const QString& name) {
    for (const BrowserCookie& c : BrowserCookies().All()) {
      if (c.name == name) return c;
    }
    return std::nullopt;
  }

  test::ScopedProcessState state_;
  sandbox::StandInServer server_;
  std::unique_ptr<CWebBrowserUI> browser_;
};

TEST_F(WebBrowser, NavigatesWithItsHeaderAndTellsTheAddresses) {
  QSignalSpy navigated(browser_.get(), &CWebBrowserUI::NavigateComplete);
  const QString login = Url("/login?mtick=42");
  // The header map goes out with the navigation; the checks below read it from what the server
  // recorded.
  browser_->Navigate2(login, {{"Referer", login.toUtf8()}});
  EXPECT_EQ(NextDocument(), QUrl(login));
  ASSERT_FALSE(navigated.isEmpty());
  EXPECT_EQ(navigated.last().at(0).toUrl(), QUrl(login));

  const std::vector<sandbox::RecordedRequest> requests = server_.Requests();
  ASSERT_FALSE(requests.empty());
  // The first recorded request is the navigation itself, with its query string intact.
  EXPECT_EQ(requests[0].target, "/login?mtick=42");
  EXPECT_EQ(requests[0].Header("Referer"), login.toStdString());
  EXPECT_EQ(requests[0].Header("User-Agent"), kBrowserUserAgent);
}

TEST_F(WebBrowser, ItsCookiesComeAndGoInTheProcessStore) {
  browser_->NavigateUrl(Url("/login"));
  NextDocument();
  // Cookies reach the store some time after the document completes, so the test polls instead of
  // reading once.
  ASSERT_TRUE(test::PumpUntil([] { return StoredCookie(QStringLiteral("cookie2")).has_value(); }));
  const BrowserCookie session = *StoredCookie(QStringLiteral("cookie2"));
  EXPECT_EQ(session.domain, QStringLiteral("127.0.0.1"));
  EXPECT_EQ(session.value, QStringLiteral("1c2d3e"));
  EXPECT_TRUE(session.http_only);
  QString header;
  // "/any" is never served; the cookie still applies because of its Path=/, which shows GetCookies
  // matching by domain and path.
  ASSERT_TRUE(GetCookies(Url("/any"), header));
  EXPECT_TRUE(header.contains(QStringLiteral("cookie2=1c2d3e")));

  // The next page expires it and sets another from its script.
  browser_->NavigateUrl(Url("/done"));
  NextDocument();
  ASSERT_TRUE(test::PumpUntil([] { return StoredCookie(QStringLiteral("_tb_token_")).has_value(); }));
  // An expiry reaches the store as a removal, so its absence is polled just as the arrival was.
  EXPECT_TRUE(test::PumpUntil([] { return !StoredCookie(QStringLiteral("cookie2")).has_value(); }));
  EXPECT_FALSE(StoredCookie(QStringLiteral("_tb_token_"))->http_only);
}

TEST_F(WebBrowser, FindsAnElementByIdAndClicksItAsAUserDoes) {
  browser_->NavigateUrl(Url("/login"));
  NextDocument();
  // The body has no margin, so the reported place equals the button's CSS left and top.
  EXPECT_EQ(ElementAt(QStringLiteral("J_SubmitQuick")), QPointF(120, 60));
  EXPECT_EQ(ElementAt(QStringLiteral("J_Missing")), std::nullopt);
  // An id is looked up as a name, never run as script.
  EXPECT_EQ(ElementAt(QStringLiteral("x');document.title='run';('")), std::nullopt);

  // The engine routes a click only after the page has handed it a frame; without this wait the
  // click below can be lost.
  test::WaitForPagePainted(*browser_);
  // (139, 65) lies inside the button's box 120..320 by 60..100, away from its edges, so the
  // button's onclick sends the page to /done.
  browser_->ClickAt(QPoint(122 + 17, 62 + 3));
  EXPECT_EQ(NextDocument(), QUrl(Url("/done")));
}

// The browser reaches a named host where the client does, and trusts the
// certificate the settings name: the automatic login against the
// stand-ins, as the login window takes it, page by page.
TEST_F(WebBrowser, LogsInToAlimamaOnTheStandInsLoginPage) {
  const Endpoints e = CurrentEndpoints();
  // The same value goes to AutoLoginNavigation here and to QuickLoginPoint below.
  const QString login = AutoLoginNavigation(e, 4242);
  browser_->Navigate2(login, {{"Referer", login.toUtf8()}});
  const QUrl page = NextDocument();
  EXPECT_EQ(page, QUrl(login));
  // The classification is computed from the page address alone; the first page must call for the
  // quick login.
  EXPECT_EQ(OnLoginDocument(page.toString(), e, false).step, LoginPageStep::kStartQuickLogin);

  const std::optional<QPointF> button = ElementAt(QStringLiteral("J_SubmitQuick"));
  ASSERT_TRUE(button.has_value());
  const std::optional<QPoint> click = QuickLoginPoint(*button, 4242, 4243);
  // QuickLoginPoint can refuse a button position; here the test requires a point to click.
  ASSERT_TRUE(click.has_value());
  browser_->ClickAt(*click);
  const QUrl home = NextDocument();
  EXPECT_EQ(home.host(), QStringLiteral("www.alimama.test"));
  EXPECT_EQ(OnLoginDocument(home.toString(), e, false).step, LoginPageStep::kCaptureAndConfirm);

  // The cookies the home host set on the root domain are the session's.
  ASSERT_TRUE(test::PumpUntil([] {
    QString cookies;
    return GetCookies(QStringLiteral("http://www.alimama.test/"), cookies) && cookies.contains(u"_tb_token_");
  }));
  QString status;
  EXPECT_TRUE(CaptureSession(status));
  EXPECT_TRUE(ConfirmLoginState(status)) << status.toStdString();
  EXPECT_TRUE(CurrentAlimamaSession().loggedIn);
  EXPECT_EQ(CurrentAlimamaSession().memberId, sandbox::AlimamaStandIn::kMemberId);
}

TEST_F(WebBrowser, TheManualLoginPageHasNoQuickLogin) {
  const Endpoints e = CurrentEndpoints();
  browser_->NavigateUrl(ManualLoginAddress(e));
  const QUrl page = NextDocument();
  EXPECT_EQ(OnLoginDocument(page.toString(), e, false).tips, QStringLiteral("状态：等待手动登录"));
  // The manual page carries no quick-login button, so the lookup finds nothing.
  EXPECT_EQ(ElementAt(QStringLiteral("J_SubmitQuick")), std::nullopt);
}

// A forged certificate on a login page would hand the session over: the
// browser refuses it and says so, and no request reaches the page.
TEST_F(WebBrowser, RefusesAPageWhoseCertificateItDoesNotTrust) {
  // A separate HTTPS server whose certificate is not the one the routing settings trust.
  sandbox::StandInServer forged(sandbox::StandInServer::Scheme::kHttps);
  forged.Handle("127.0.0.1", "GET", "/login", sandbox::Reply(200, "<html>login</html>"));
  ASSERT_TRUE(forged.Start());
  const QString url = QString::fromStdString(forged.BaseUrl("127.0.0.1")) + QStringLiteral("/login");
  QSignalSpy finished(browser_->page(), &QWebEnginePage::loadFinished);
  QSignalSpy completed(browser_.get(), &CWebBrowserUI::DocumentComplete);
  browser_->NavigateUrl(url);
  // A refused certificate still ends the load, with loadFinished reporting false.
  ASSERT_TRUE(finished.wait(30000));
  EXPECT_FALSE(finished.takeFirst().at(0).toBool());
  EXPECT_TRUE(completed.isEmpty());
  // The log line names the refused address itself.
  EXPECT_TRUE(AppLog().Text().contains(QStringLiteral("内置浏览器拒绝了证书有问题的网页：%1").arg(url)));
  // The TLS handshake is refused before any HTTP request is sent, so the server records none.
  EXPECT_TRUE(forged.Requests().empty());
}

TEST(BrowserRoutingFlags, NameEveryRoutedHostAndTheKeysOfTheTrustedCertificates) {
  // With empty settings no flag is produced, and the engine keeps its own resolver and trust.
  EXPECT_EQ(BrowserRoutingFlags({}), QByteArray());  // production: the engine's own resolver and trust

  sandbox::StandInServer tls(sandbox::StandInServer::Scheme::kHttps);
  tls.Handle("login.taobao.test", "GET", "/", sandbox::Reply(200, "ok"));
  ASSERT_TRUE(tls.Start());
  HttpSettings settings;
  // Both mappings are joined in order, separated by commas, inside a single quoted
  // --host-resolver-rules flag.
  settings.connect_to = {{QStringLiteral("login.taobao.test"), QStringLiteral("127.0.0.1:4431")},
                         {QStringLiteral("pub.alimama.test"), QStringLiteral("127.0.0.1:8080")}};
  settings.ca_file = tls.certificate_path();
  const QList<QSslCertificate> certificates = QSslCertificate::fromPath(settings.ca_file);
  ASSERT_EQ(certificates.size(), 1);
  // The trusted key is named by the Base64 of the SHA-256 of the certificate's DER-encoded public
  // key, the form the spki-list flag takes.
  const QByteArray key =
      QCryptographicHash::hash(certificates[0].publicKey().toDer(), QCryptographicHash::Sha256).toBase64();
  EXPECT_EQ(BrowserRoutingFlags(settings),
            "--host-resolver-rules=\"MAP login.taobao.test 127.0.0.1:4431,MAP pub.alimama.test 127.0.0.1:8080\" "
            "--ignore-certificate-errors-spki-list=" +
                key);
}

// A domain cookie keeps its leading dot; a host-only cookie keeps its bare host, so the two do not
// merge when stored.
TEST(BrowserCookieOf, KeepsAHostOnlyCookieUnderItsHostAndADomainCookieUnderItsDomain) {
  QNetworkCookie domain("cookie2", "1c2d");
  domain.setDomain(QStringLiteral(".alimama.test"));
  domain.setPath(QStringLiteral("/"));
  domain.setHttpOnly(true);
  domain.setSecure(true);
  const BrowserCookie c = BrowserCookieOf(domain);
  EXPECT_EQ(c.domain, QStringLiteral(".alimama.test"));
  EXPECT_EQ(c.name, QStringLiteral("cookie2"));
  EXPECT_EQ(c.value, QStringLiteral("1c2d"));
  EXPECT_TRUE(c.http_only);
  EXPECT_TRUE(c.secure);

  QNetworkCookie host("t", "1");
  host.setDomain(QStringLiteral("pub.alimama.test"));
  EXPECT_EQ(BrowserCookieOf(host).domain, QStringLiteral("pub.alimama.test"));
  // A cookie with no path is stored under "/", which covers the whole site.
  EXPECT_EQ(BrowserCookieOf(host).path, QStringLiteral("/"));  // none given: the whole site
}

}  // namespace
}  // namespace prunko
