#pragma once

#include <QString>

#include "alimama/alimama_session.h"
#include "cloud/account_session.h"
#include "cloud/taobao_auth.h"

namespace prunko {

// The account status window's rows: the Alimama web session ("联盟老接口")
// and the Taobao authorisation ("联盟新接口"), each an icon and a text.
struct AccountStatusRow {
  QString icon;
  QString text;
  bool operator==(const AccountStatusRow&) const = default;
};
AccountStatusRow AlimamaStatusRow(const AlimamaSession& session);
AccountStatusRow TaobaoStatusRow(const TaobaoAuth& auth);

// An account of the old interface alone never sees the Taobao
// authorisation; asking for it shows this instead.
bool NeedsNoTaobaoAuth(const AccountSession& account);
inline constexpr char16_t kNoTaobaoAuthText[] = u"当前模式仅需要老接口调用，无需登录新接口";
inline constexpr char16_t kNoTaobaoAuthCaption[] = u"提醒";

}  // namespace prunko
