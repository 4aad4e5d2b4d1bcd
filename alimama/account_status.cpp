/*
 * Maps the Alimama session and the Taobao authorisation to an icon and a text for the status
 * window, and tells whether the account's privilege mode uses the old interface alone.
 */
#include "alimama/account_status.h"

#include "core/format.h"

namespace prunko {
namespace {

const QString kOk = QStringLiteral("System/ok.png");
const QString kWarning = QStringLiteral("System/warning.png");

}  // namespace

AccountStatusRow AlimamaStatusRow(const AlimamaSession& session) {
  if (session.loggedIn) return {kOk, FormatString(u"已授权：%s", session.nick)};
  return {kWarning, QStringLiteral("未授权")};
}

AccountStatusRow TaobaoStatusRow(const TaobaoAuth& auth) {
  // Only kAuthorised shows the nick; kInvalid and every other state get the warning icon, each
  // with its own text.
  if (auth.auth_state == TaobaoAuth::kAuthorised) return {kOk, FormatString(u"已授权：%s", auth.taobao_user_nick)};
  if (auth.auth_state == TaobaoAuth::kInvalid) return {kWarning, QStringLiteral("授权已失效")};
  return {kWarning, QStringLiteral("未授权")};
}

bool NeedsNoTaobaoAuth(const AccountSession& account) { return account.privilege_mode == PrivilegeMode::kOldInterface; }

}  // namespace prunko
