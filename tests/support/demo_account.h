#pragma once

#include <QString>

#include "cloud/account_session.h"

namespace prunko::test {

// The session of the stand-ins' demo account (13800138000 / abc123) once
// logged in: commissions through the cloud with its authorised Taobao
// session (privilege mode 2).
inline AccountSession DemoAccountSession(PrivilegeMode privilege_mode = PrivilegeMode::kNewInterface) {
  AccountSession a;
  a.user_id = 1000001;
  a.nickname = QString::fromUtf8("小鹿优选");
  a.mobile = "13800138000";
  a.auth_token = "tok-13800138000-7f3a";
  a.privilege_mode = privilege_mode;
  a.summary_site_url = "http://lflt.site.velmorind.test";
  return a;
}

}  // namespace prunko::test
