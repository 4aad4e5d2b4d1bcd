#pragma once

#include <QPoint>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <optional>

#include "net/endpoints.h"

namespace prunko {

// The Alimama web login's addresses and rules; its window (ui/web) only
// acts on them.

// The Taobao login page for Alimama with its quick login, and the one for a
// manual login (no quick login, back to the Taobao login host).
QString AutoLoginAddress(const Endpoints& e);
QString ManualLoginAddress(const Endpoints& e);
// Where "navigate to the auto-login page" goes at this tick count: the
// auto-login address with "&mtick=<tick>", also sent as its own Referer.
QString AutoLoginNavigation(const Endpoints& e, qint64 tick);
// What the session watcher keeps alive, in this order.
QStringList KeepAliveAddresses(const Endpoints& e);

// What a completed document asks of the window.
enum class LoginPageStep {
  kNothing,            // another page
  kShowTips,           // the manual-login page, or the login page while paused
  kStartQuickLogin,    // the login page: timer 3 (5 s), then the quick login
  kCaptureAndConfirm,  // an Alimama page: capture the session and confirm it
};
struct LoginPageOutcome {
  LoginPageStep step = LoginPageStep::kNothing;
  QString tips;  // label_tips; empty: as it was
};
// DocumentComplete for `address` (every frame's, each the same way): the
// manual-login page; else a host that is exactly the Taobao login host;
// else a host that contains the Alimama root domain.
LoginPageOutcome OnLoginDocument(const QString& address, const Endpoints& e, bool paused);

// The tips along the way that no page decides: the auto-login button's, the
// quick login paused, looking for its button, clicking it.
inline constexpr char16_t kTipsAutoLoginStarted[] = u"提示:开始自动登录阿里妈妈";
inline constexpr char16_t kTipsQuickLoginPaused[] = u"状态：您已经暂停自动登录！";
inline constexpr char16_t kTipsLookingForQuickLogin[] = u"状态：判断是否有快捷登录";
inline constexpr char16_t kTipsQuickLoginStarted[] = u"状态：开始快捷登录";

// The quick-login button is laid out: its bounding rectangle starts right
// of 0 and below 30 (the page's coordinates).
bool QuickLoginButtonLaidOut(QPointF button);

// Where the quick login clicks the button whose bounding rectangle starts
// at `button` (the page's coordinates): 2 px inside it plus the tick
// counts' jitter (mod 200 across, mod 20 down), each tick read on its own.
// None while the button is not laid out.
std::optional<QPoint> QuickLoginPoint(QPointF button, qint64 tick_for_x, qint64 tick_for_y);

// What the login window shows of the Aliwangwang client: its icon, its text
// and the text's ARGB colour.
struct AliwangwangStatus {
  QString icon;
  QString text;
  quint32 argb;
};
AliwangwangStatus AliwangwangStatusOf(bool running);

}  // namespace prunko
