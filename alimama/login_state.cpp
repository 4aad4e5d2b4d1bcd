/*
 * Checks and records whether the user is logged in to Alimama. CaptureSession copies the browser's
 * Taobao and Alimama cookies into the shared session. ConfirmLoginState runs the two member checks
 * and sets loggedIn and the status text from their results. The checks send whatever cookie the
 * session holds, such as the one CaptureSession stored.
 */
#include "alimama/login_state.h"

#include "alimama/alimama_session.h"
#include "alimama/replies.h"
#include "core/format.h"
#include "core/log_file.h"
#include "core/log_sink.h"
#include "net/cookie_store.h"
#include "net/endpoints.h"

namespace prunko {

AlimamaResult GetLogInfo(qint64& member_id, QString& nick) {
  const AlimamaSession session = CurrentAlimamaSession();
  HttpResponse r;
  const QString url =
      QStringLiteral("http://") + CurrentEndpoints().alimama_home_host + QStringLiteral("/getLogInfo.htm?callback=__jp0");
  if (!HttpClient().Get(url, AlimamaHomeReferer(), session.cookie, r)) return kAlimamaNetworkError;
  return ReadLogInfoReply(r, member_id, nick);
}

AlimamaResult GetUnionPubContextInfo(qint64& member_id, QString& nick) {
  const AlimamaSession session = CurrentAlimamaSession();
  HttpResponse r;
  const QString url = QStringLiteral("http://") + CurrentEndpoints().alimama_pub_host +
                      QStringLiteral("/common/getUnionPubContextInfo.json");
  if (!HttpClient().Get(url, AlimamaHomeReferer(), session.cookie, r)) return kAlimamaNetworkError;
  QStringList log_lines;
  const AlimamaResult result = ReadPubContextReply(r, member_id, nick, log_lines);
  PrintLogLines(log_lines);
  return result;
}

bool CaptureSession(QString& status_text) {
  const Endpoints e = CurrentEndpoints();
  QString taobao_cookie;
  // The Taobao cookie is stored only when it is non-empty, and its absence does not fail the
  // capture.
  if (GetCookies(QStringLiteral("http://") + e.taobao_root_domain + u'/', taobao_cookie) && !taobao_cookie.isEmpty()) {
    SetAlimamaTaobaoCookie(taobao_cookie);
  }
  QString cookie;
  QString token;
  const bool found = GetCookies(QStringLiteral("http://") + e.alimama_root_domain + u'/', cookie) &&
                     GetCookieValue(cookie, u"_tb_token_", token) && !token.isEmpty();
  if (found) {
    SetAlimamaCookie(cookie, token);
    return true;
  }
  // Without a token the stored cookie is left as it was, but loggedIn is cleared.
  SetAlimamaLoggedIn(false);
  status_text = QStringLiteral("状态：无法取到cookie无效，无法取到cookie或token");
  LogPrint(u"cookie:%s\n", cookie);
  return false;
}

bool ConfirmLoginState(QString& status_text) {
  WriteOutput(u"检测阿里妈妈登录状态");
  AlimamaSession s = CurrentAlimamaSession();
  // Seeded from the session so that SetAlimamaMember writes back the stored values for anything
  // the checks leave untouched.
  qint64 member_id = s.memberId;
  QString nick = s.nick;
  const AlimamaResult a = GetLogInfo(member_id, nick);
  const AlimamaResult b = GetUnionPubContextInfo(member_id, nick);
  SetAlimamaMember(member_id, nick);
  if (a == kAlimamaNotLoggedIn || b == kAlimamaNotLoggedIn) {
    SetAlimamaLoggedIn(false);
    status_text = QStringLiteral("状态：登录无效，用户信息获取失败");
    // The logged code is the first check's, even when only the second reported the logout.
    LogPrint(u"【阿里妈妈登录状态失效：%d】", a);
    return false;
  }
  // One success is enough: a network error from one check and Ok from the other still sets
  // loggedIn. Only two results that are neither Ok nor NotLoggedIn return true with loggedIn
  // unchanged.
  if (a != kAlimamaOk && b != kAlimamaOk) {
    const QString text = FormatString(u"阿里妈妈登录状态等待再次确认，返回码：%d", a);
    WriteOutput(text);
    status_text = QStringLiteral("状态：") + text;
    return true;
  }
  SetAlimamaLoggedIn(true);
  WriteOutput(u"阿里妈妈登录状态正常");
  status_text = QStringLiteral("状态：阿里妈妈登录成功");
  return true;
}

}  // namespace prunko
