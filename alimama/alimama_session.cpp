/*
 * Holds the process's single Alimama session in a guarded record: readers get a whole copy, and
 * each setter changes only its own fields through one Update. The file also builds the home
 * referer, classifies unusable replies and paces requests by the stored interval.
 */
#include "alimama/alimama_session.h"

#include "core/clock.h"
#include "core/guarded_record.h"
#include "core/no_destructor.h"
#include "core/text_convert.h"
#include "net/endpoints.h"

namespace prunko {
namespace {

// Created on the first call, so every caller reaches the same record whatever the order of the
// calls.
GuardedRecord<AlimamaSession>& Record() {
  static NoDestructor<GuardedRecord<AlimamaSession>> session;
  return *session;
}

}  // namespace

AlimamaSession CurrentAlimamaSession() { return Record().Get(); }

void SetAlimamaSession(const AlimamaSession& session) { Record().Set(session); }

void SetAlimamaCookie(const QString& cookie, const QString& tb_token) {
  Record().Update([&](AlimamaSession& s) {
    s.cookie = cookie;
    s.tbToken = tb_token;
  });
}

void SetAlimamaTaobaoCookie(const QString& cookie) {
  Record().Update([&](AlimamaSession& s) { s.taobaoCookie = cookie; });
}

void SetAlimamaLoggedIn(bool logged_in) {
  Record().Update([&](AlimamaSession& s) { s.loggedIn = logged_in; });
}

void SetAlimamaMember(qint64 member_id, const QString& nick) {
  Record().Update([&](AlimamaSession& s) {
    s.memberId = member_id;
    s.nick = nick;
  });
}

QString AlimamaHomeReferer() {
  return QStringLiteral("http://") + CurrentEndpoints().alimama_home_host + QStringLiteral("/index.htm");
}

AlimamaResult ClassifyReply(const HttpResponse& response, QStringList& log_lines) {
  const Endpoints e = CurrentEndpoints();
  const QString location = AnsiToWide(response.final_location);
  if (!location.isEmpty()) log_lines.append(QStringLiteral("location:") + location);
  // The checks run in order and the first match wins: a deny redirect beats the busy page, which
  // beats a 4xx status. For example, a 403 whose body holds the login frame is BadReply, not
  // NotLoggedIn.
  if (location.contains(e.alimama_security_host + QStringLiteral("/deny.html"))) return kAlimamaDenied;
  if (location.contains(e.alimama_media_host + QStringLiteral("/user/limit_status.htm"))) return kAlimamaNotVerified;
  if (response.body_text.contains(WideToAnsi(u"我们就算忙到挂水也要让你进去"))) return kAlimamaBusy;
  if (response.status_code >= 400 && response.status_code <= 499) return kAlimamaBadReply;
  if (response.body_text.contains("taobaoLoginIfr")) return kAlimamaNotLoggedIn;
  return kAlimamaUnrecognised;
}

void PacingPause() {
  Clock& clock = CurrentClock();
  // Example: a tick count of 10500 and an interval of 3000 give 10500 % 3000 = 1500, so the sleep
  // is 4500 ms. The pause always lies between the interval and the interval plus 2999 ms.
  clock.Sleep(clock.TickCount() % 3000 + CurrentAlimamaSession().requestIntervalMs);
}

void SetRequestInterval(int seconds) {
  // Example: 1 gives 3000, 10 gives 10000 and 45 gives 30000.
  const int ms = seconds < 3 ? 3000 : seconds > 30 ? 30000 : seconds * 1000;
  Record().Update([ms](AlimamaSession& s) { s.requestIntervalMs = ms; });
}

}  // namespace prunko
