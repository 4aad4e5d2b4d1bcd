#pragma once

#include "alimama/alimama_fixture.h"
#include "cloud/account_session.h"
#include "cloud/taobao_auth.h"
#include "core/app_config.h"
#include "support/demo_account.h"

namespace prunko::test {

// Every stand-in a promotion text reaches: the Alimama site and its
// coupon landing, the H5 gateway, the pages other publishers' links lead
// to, the cloud service and the microblog API. The user is logged in to the
// cloud (account 13800138000, with its authorised Taobao session) and to
// Alimama, and `mode` is the account's privilege_mode.
class TextFixture : public AlimamaFixture {
 protected:
  void SetUp() override {
    AlimamaFixture::SetUp();
    sandbox::AlimamaStandIn::RouteShortUrlApi(tls_);
    ASSERT_TRUE(tls_.Start());
    tls_.RouteClient();
    UseLoggedInCookie();
    SetAlimamaTaobaoCookie("tracknick=abc; t=123");
    UsePrivilegeMode(PrivilegeMode::kNewInterface);
    SetTaobaoAuth(
        {"6100e23a9f0bd1c7sessiona", "2206581234", QString::fromUtf8("小鹿优选旗舰"), TaobaoAuth::kAuthorised});
    UpdateConfig([](AppConfig& c) {
      c.wx_default_pid = "mm_12345678_1001_2001";
      c.qq_default_pid = "mm_12345678_1001_2002";
    });
  }
  void TearDown() override {
    tls_.Stop();
    AlimamaFixture::TearDown();
  }

  void UsePrivilegeMode(PrivilegeMode mode) { SetAccount(DemoAccountSession(mode)); }
  // The requests that went to `host` since the last ClearRequests.
  size_t RequestsTo(const std::string& host) const {
    size_t n = 0;
    for (const auto& r : server_.Requests()) n += r.host == host;
    for (const auto& r : tls_.Requests()) n += r.host == host;
    return n;
  }
  size_t AllRequests() const { return server_.Requests().size() + tls_.Requests().size(); }
  void ClearRequests() {
    server_.ClearRequests();
    tls_.ClearRequests();
  }

  sandbox::StandInServer tls_{sandbox::StandInServer::Scheme::kHttps};
};

}  // namespace prunko::test
