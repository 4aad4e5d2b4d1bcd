/*
 * Keeps the process's Taobao session in one guarded record and fetches it from the cloud service's
 * "/tb-session/query". The query goes by this account's user id or by the mobile number of an
 * account that shares its session. Both requests are signed and pass through QuerySession, which
 * parses the reply and, on status 200 with a session key, replaces the session fields. It also
 * builds the OAuth address whose grant lands on the authorisation host, and recognises that host's
 * success page.
 */
#include "cloud/taobao_auth.h"

#include "cloud/account_session.h"
#include "core/digest.h"
#include "core/format.h"
#include "core/guarded_record.h"
#include "core/json_reply.h"
#include "core/no_destructor.h"
#include "net/endpoints.h"

namespace prunko {
namespace {

// A function-local static, so the record is built on first use by whichever thread asks first.
GuardedRecord<TaobaoAuth>& Record() {
  static NoDestructor<GuardedRecord<TaobaoAuth>> auth;
  return *auth;
}

CloudResult QuerySession(const QString& body) {
  HttpResponse response;
  if (!CloudPost(FormatString(u"%s/tb-session/query", CurrentEndpoints().auth_host), body, response)) {
    return {CloudResult::kUnreachable, QString::fromUtf16(kCloudUnreachableText)};
  }
  rapidjson::Document reply;
  // A body that is not JSON and a reply without an integer "status" both end as a bad reply.
  const std::optional<int> status = ParseAnsiJson(response.body_text, reply) ? json::Int(reply, "status") : std::nullopt;
  if (!status) return {CloudResult::kBadReply, QString::fromUtf16(kCloudBadReplyText)};
  const std::optional<QString> session_key = json::String(reply, "session_key");
  // Status 200 without a "session_key" is refused like any other status; the message appends the
  // service's "msg", or nothing when it is absent.
  if (*status != 200 || !session_key) {
    return {CloudResult::kRefused, QStringLiteral("获取授权失败，") + json::String(reply, "msg").value_or(QString())};
  }
  // All three fields change in one Update, so a reader never sees a new key with the previous
  // user's id or nick. auth_state is left to the caller.
  Record().Update([&](TaobaoAuth& auth) {
    auth.session_key = *session_key;
    auth.taobao_user_id = json::String(reply, "taobao_user_id").value_or(QString());
    auth.taobao_user_nick = json::String(reply, "taobao_user_nick").value_or(QString());
  });
  return {CloudResult::kOk, QStringLiteral("获取授权成功")};
}

}  // namespace

TaobaoAuth CurrentTaobaoAuth() { return Record().Get(); }

void SetTaobaoAuth(const TaobaoAuth& auth) { Record().Set(auth); }

void SetTaobaoAuthState(int state) {
  Record().Update([state](TaobaoAuth& auth) { auth.auth_state = state; });
}

CloudResult QuerySessionByUser() {
  const qint64 user_id = CurrentAccount().user_id;
  // The signature covers the salt word and the user id joined by a colon, for example
  // "<salt>:12345".
  const QString sign = CloudSign(FormatString(u"%s:%lld", kCloudSaltWord, user_id));
  return QuerySession(FormatString(u"appkey=%s&user_id=%lld&sign=%s", kCloudAppKey, user_id, sign));
}

CloudResult QuerySessionByMobile(const QString& mobile) {
  const QString sign = CloudSign(FormatString(u"%s:%s", kCloudSaltWord, mobile));
  return QuerySession(FormatString(u"appkey=%s&mobile=%s&sign=%s", kCloudAppKey, mobile, sign));
}

SessionSource SessionSourceFor(const QString& session_from_mobile) {
  // Counts characters, not digits: an 11-digit number gives kShared, while an empty or 9-character
  // value gives kOwn.
  return session_from_mobile.size() >= 10 ? SessionSource::kShared : SessionSource::kOwn;
}

CloudResult QueryTaobaoSession(SessionSource source, const QString& session_from_mobile) {
  CloudResult result;
  switch (source) {
    case SessionSource::kShared:
      result = QuerySessionByMobile(session_from_mobile);
      break;
    case SessionSource::kOwn:
      result = QuerySessionByUser();
      break;
  }
  // Checks the stored record, not the reply: a success whose session key was an empty string
  // leaves the state as it was.
  if (result.code == CloudResult::kOk && !CurrentTaobaoAuth().session_key.isEmpty()) {
    SetTaobaoAuthState(TaobaoAuth::kAuthorised);
  }
  return result;
}

QString AuthoriseAddress(const Endpoints& e, const AccountSession& account) {
  const QString signature = Md5Hex(FormatString(u"zept-oauth:%lld&%s", account.user_id, account.auth_token));
  return e.taobao_oauth_page + QStringLiteral("?response_type=code&client_id=61830927&redirect_uri=") + e.auth_host +
         FormatString(u"/tb-session/create/%lld/%s/%s", account.user_id, account.auth_token, signature);
}

bool IsGrantSuccessPage(const QString& address) { return address.contains(u"/tb-session/success"); }

QString SharedMobileFromBox(const QString& text) {
  QString mobile = text;
  // Removes every whitespace character anywhere in the text, so "138 0013 8000" becomes
  // "13800138000".
  mobile.removeIf([](QChar c) { return c.isSpace(); });
  return mobile;
}

}  // namespace prunko
