/*
 * Builds the Alimama web login's addresses from the given Endpoints and decides what the login
 * window does next: which step a finished page asks for, where the quick-login click lands, and
 * how the Aliwangwang status is shown. These functions keep no state; the window passes in the
 * address, the pause flag and the tick counts.
 */
#include "alimama/web_login_rules.h"

#include <QUrl>

#include "net/url_split.h"

namespace prunko {

// The redirect target is URL-encoded inline (%3A%2F%2F is "://"), so the home host is appended
// inside that escaped parameter.
QString AutoLoginAddress(const Endpoints& e) {
  return QStringLiteral("https://") + e.taobao_login_host +
         QStringLiteral("/member/login.jhtml?style=minisimple&from=alimama&redirectURL=http%3A%2F%2F") +
         e.alimama_home_host;
}

QString ManualLoginAddress(const Endpoints& e) {
  // The nested redirect carries its own escaped query, written with a lowercase %3d, which
  // AsReported normalises when pages are compared.
  return QStringLiteral("https://") + e.taobao_login_host +
         QStringLiteral("/member/login.jhtml?style=mini&newMini2=true&from=alimama&redirectURL=http%3A%2F%2F") +
         e.taobao_login_host +
         QStringLiteral("%2Fmember%2Ftaobaoke%2Flogin.htm%3Fis_login%3d1&full_redirect=true&disableQuickLogin=true");
}

QString AutoLoginNavigation(const Endpoints& e, qint64 tick) {
  // The tick goes in as a query parameter, so the address differs on each navigation.
  return AutoLoginAddress(e) + QStringLiteral("&mtick=%1").arg(tick);
}

QStringList KeepAliveAddresses(const Endpoints& e) {
  return {QStringLiteral("http://") + e.alimama_media_host + QStringLiteral("/account/overview.htm"),
          QStringLiteral("http://") + e.alimama_ad_host + QStringLiteral("/common/auths.json?authIds=6")};
}

namespace {

// An address as a browser reports it: the escapes written "%3D", however
// they were asked for ("%3d").
QString AsReported(const QString& address) { return QString::fromLatin1(QUrl(address).toEncoded(QUrl::FullyEncoded)); }

}  // namespace

LoginPageOutcome OnLoginDocument(const QString& address, const Endpoints& e, bool paused) {
  // Both sides are re-encoded the same way first, so the manual address's lowercase %3d still
  // matches the uppercase form a browser reports. contains also accepts the page with extra
  // parameters.
  if (AsReported(address).contains(AsReported(ManualLoginAddress(e)))) {
    return {LoginPageStep::kShowTips, QStringLiteral("状态：等待手动登录")};
  }
  // The host as the client splits an address (with its port, when written).
  const std::optional<SplitUrlResult> split = SplitUrl(address);
  const QString host = split ? split->host : QString();
  // The hosts must be equal exactly, so a host written with a port does not match the bare login
  // host.
  if (host == e.taobao_login_host) {
    if (paused) return {LoginPageStep::kShowTips, QStringLiteral("状态：您已经暂停自动登录，请手动登录")};
    return {LoginPageStep::kStartQuickLogin, QStringLiteral("状态：开始自动登录")};
  }
  // An empty root domain would match every host, so it is ruled out first. Otherwise containment
  // is enough, which also admits any subdomain.
  if (!e.alimama_root_domain.isEmpty() && host.contains(e.alimama_root_domain)) {
    return {LoginPageStep::kCaptureAndConfirm, QString()};
  }
  return {};
}

bool QuickLoginButtonLaidOut(QPointF button) { return button.x() > 0 && button.y() > 30; }

std::optional<QPoint> QuickLoginPoint(QPointF button, qint64 tick_for_x, qint64 tick_for_y) {
  if (!QuickLoginButtonLaidOut(button)) return std::nullopt;
  // For a button at (100.7, 40.2) with ticks 1234 and 57, the point is (100+2+34, 40+2+17) = (136,
  // 59).
  return QPoint(static_cast<int>(button.x()) + 2 + static_cast<int>(tick_for_x % 200),
                static_cast<int>(button.y()) + 2 + static_cast<int>(tick_for_y % 20));
}

AliwangwangStatus AliwangwangStatusOf(bool running) {
  if (running)
    return {QStringLiteral("System/ok.png"), QStringLiteral("您已运行阿里旺旺/千牛，可以自动登录"), 0xFF37BA0C};
  return {QStringLiteral("System/warning.png"), QStringLiteral("你还未运行阿里旺旺/千牛，请手动登录"), 0xFFFF7B00};
}

}  // namespace prunko
