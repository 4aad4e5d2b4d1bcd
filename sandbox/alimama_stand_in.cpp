#include "sandbox/alimama_stand_in.h"

#include <QCryptographicHash>

#include <algorithm>
#include <functional>

#include "sandbox/embedded_files.h"
#include "sandbox/reply_json.h"
#include "sandbox/strict_request.h"

namespace prunko::sandbox {
namespace {

// Sent with the default status both by Misbehave's kBusy case and by item search while
// busy_searches_ is above zero, so the client receives an HTML page where it expects JSON.
constexpr char kBusyPage[] = "<html><body><p>亲，访问的人太多了，我们就算忙到挂水也要让你进去</p></body></html>";

// Marks a form key whose value is read as URL-encoded, unlike keys given as a bare name in braces.
constexpr FormKey kEncoded(const char* key) { return {key, Written::kUrlEncoded}; }

// The Referer of the login checks and the campaign requests.
std::string HomeReferer() { return std::string("http://") + AlimamaStandIn::kHomeHost + "/index.htm"; }
// The Referer of the link and report requests.
std::string PubReferer() { return std::string("http://") + AlimamaStandIn::kPubHost; }

// The answer to a request the client should never have sent.
void Refuse(httplib::Response& res, const std::string& fault = "") {
  res.status = 400;
  res.set_content("bad request " + fault, "text/plain");
}

// The form of a request to the site, read strictly with the client's
// headers and the Referer given; a wrong one is answered 400 and yields
// nothing. The cookie is the site's to judge: without the session it
// answers its login page.
std::optional<StrictForm> SiteForm(const httplib::Request& req, httplib::Response& res, const std::string& referer,
                                   std::string_view text, std::initializer_list<FormKey> keys) {
  std::string fault;
  // CookieRule::kAny lets the request through with or without a cookie; whether the session is
  // present is judged later by LoggedIn.
  std::optional<StrictForm> form = ReadClientForm(req, referer, CookieRule::kAny, text, keys, fault);
  if (!form) Refuse(res, fault);
  return form;
}

// Ids, seller numbers and timestamps are checked by IsFixedDecimal with zero fractional digits.
bool IsNumber(const std::string& text) { return IsFixedDecimal(text, 0); }

}  // namespace

AlimamaStandIn::AlimamaStandIn(StandInServer& server, size_t catalogue_size)
    : server_(server), catalogue_(SeedCatalogue(catalogue_size)) {
  // The Tao passwords in other publishers' texts restore to the coupons.
  for (const SeedGoods& g : catalogue_) tao_passwords_[SeedTaoPassword(g)] = SeedMeLandingLink(g);
  // RouteLoginPages and RouteShortUrlApi take their own server and are not called here.
  RouteCouponLanding(server);
  RouteTextLinks(server);
  RouteItemSearch(server);
  RouteCampaigns(server);
  RouteLinks(server);
  RouteGateway(server);
  // JSONP login check. Only the callback name __jp0 is accepted; a logged-out request gets success
  // false with noLogin, and a logged-in one gets the member id, the nick and the level.
  server.Handle(kHomeHost, "GET", "/getLogInfo.htm", [this](const httplib::Request& req, httplib::Response& res) {
    const auto form = SiteForm(req, res, HomeReferer(), RawQuery(req), {{"callback"}});
    if (!form) return;
    // The form and callback checks come before Misbehave, so a malformed request is refused even
    // while a misbehaviour is set.
    if ((*form)["callback"] != "__jp0") return Refuse(res);
    if (Misbehave(res)) return;
    const std::string callback = (*form)["callback"];
    if (!LoggedIn(req)) {
      return res.set_content(callback + R"(({"success":false,"data":{"noLogin":true}}))", "text/javascript");
    }
    // The site writes the nick's characters as \u escapes, their backslash doubled.
    std::string nick = ReplyJson(true).StartArray().Str(kNick).EndArray().Text();
    // The one-string array text begins with [" and ends with "], so dropping two characters at
    // each end leaves the escaped string body. For example, ["ab"] of length 6 gives substr(2, 2),
    // which is ab.
    nick = nick.substr(2, nick.size() - 4);
    std::string doubled;
    for (const char c : nick) doubled += c == '\\' ? std::string("\\\\") : std::string(1, c);
    res.set_content(callback + R"(({"success":true,"data":{"memberID":)" + std::to_string(kMemberId) +
                        R"(,"nickName":")" + doubled + R"(","level":2}}))",
                    "text/javascript");
  });

  // Logged out, it answers ok with noLogin true; logged in, noLogin and ok are the strings "false"
  // and "true", not booleans.
  server.Handle(kPubHost, "GET", "/common/getUnionPubContextInfo.json",
                 [this](const httplib::Request& req, httplib::Response& res) {
                   if (!SiteForm(req, res, HomeReferer(), RawQuery(req), {})) return;
                   if (Misbehave(res)) return;
                   if (!LoggedIn(req)) return res.set_content(R"({"data":{"noLogin":true},"ok":true})", "application/json");
                   res.set_content(ReplyJson()
                                       .StartObject()
                                       .Key("data").StartObject()
                                       .Key("memberid").Int(kMemberId)
                                       .Key("mmNick").Str(kNick)
                                       .Key("noLogin").Str("false")
                                       .EndObject()
                                       .Key("ok").Str("true")
                                       .EndObject()
                                       .Text(),
                                   "application/json");
                 });

  server.Handle(kPubHost, "GET", "/report/getTbkPaymentDetails.json",
                 [this](const httplib::Request& req, httplib::Response& res) {
                   const auto form = SiteForm(req, res, PubReferer(), RawQuery(req),
                                              {{"queryType"}, {"payStatus"}, {"DownloadID"}, {"startTime"}, {"endTime"}});
                   if (!form) return;
                   if (Misbehave(res)) return;
                   // All five parameters must hold their expected values, with payStatus empty and
                   // both times non-empty; otherwise StatusReply's JSON error is sent in place of
                   // the report.
                   const bool complete = (*form)["queryType"] == "1" && (*form)["payStatus"].empty() &&
                                         (*form)["DownloadID"] == "DOWNLOAD_REPORT_INCOME_NEW" &&
                                         !(*form)["startTime"].empty() && !(*form)["endTime"].empty();
                   if (!complete) return res.set_content(StatusReply(400, "参数错误"), "application/json");
                   if (!LoggedIn(req)) return LoginPage(res);  // saved as the .xls, as the real site does
                   res.set_content(SeedOrderReport(), "application/vnd.ms-excel");
                 });

  // Fixed pages that Misbehave's redirects and the login flow land on.
  server.Handle(kSecurityHost, "GET", "/deny.html", Reply(200, "<html>访问受限</html>"));
  server.Handle(kMediaHost, "GET", "/user/limit_status.htm", Reply(200, "<html>请完成实名认证</html>"));
  server.Handle(kHomeHost, "GET", "/index.htm", Reply(200, "<html>阿里妈妈</html>"));
  // Where the login pages send the browser: the session's cookies on the
  // root domain, then home.
  server.Handle(kHomeHost, "GET", "/membersvc/login_done.htm", [](const httplib::Request&, httplib::Response& res) {
    const std::string domain = std::string("; Domain=") + kRootDomain + "; Path=/";
    const std::string session = SessionCookie();
    // Each pair of the session cookie becomes its own Set-Cookie header, and only cookie2 gets
    // HttpOnly. For "cookie2=a; t=b" the loop first takes cookie2=a, ending at the "; ". It then
    // starts two characters later and takes t=b, with the end clamped to the string's size.
    for (size_t start = 0; start < session.size();) {
      const size_t end = std::min(session.find("; ", start), session.size());
      const std::string pair = session.substr(start, end - start);
      res.headers.emplace("Set-Cookie", pair + domain + (pair.starts_with("cookie2=") ? "; HttpOnly" : ""));
      // After the last pair, start becomes size plus 2, which ends the loop.
      start = end + 2;
    }
    // RedirectTo builds a handler, which is called at once with an empty request only to fill res.
    RedirectTo(std::string("http://") + kHomeHost + "/index.htm")({}, res);
  });
  // What the login window's watcher keeps alive.
  server.Handle(kMediaHost, "GET", "/account/overview.htm",
                [this](const httplib::Request& req, httplib::Response& res) {
                  if (!LoggedIn(req)) return LoginPage(res);
                  res.set_content("<html>账户概览</html>", "text/html; charset=utf-8");
                });
  server.Handle(kAdHost, "GET", "/common/auths.json", [this](const httplib::Request& req, httplib::Response& res) {
    if (!LoggedIn(req)) return LoginPage(res);
    res.set_content(R"({"ok":true,"data":{"6":true}})", "application/json");
  });
}

// Both ways out of the login page only send the browser to login_done, whose cookies make the
// session, so no credentials are checked.
void AlimamaStandIn::RouteLoginPages(StandInServer& tls_server) {
  tls_server.Handle(
      kTaobaoLoginHost, "GET", "/member/login.jhtml", [](const httplib::Request& req, httplib::Response& res) {
        const std::string done = std::string("http://") + kHomeHost + "/membersvc/login_done.htm";
        const std::string quick =
            R"(<button id="J_SubmitQuick" style="position:absolute;left:40px;top:120px;width:220px;height:36px" )"
            R"(onclick="location.href=')" +
            done + R"('">快速进入</button>)";
        const std::string form = R"(<form action=")" + done +
                                 R"(" method="get" style="position:absolute;left:40px;top:60px">)"
                                 R"(<input name="TPL_username" placeholder="手机号/会员名/邮箱"><br>)"
                                 R"(<input name="TPL_password" type="password" placeholder="密码"><br>)"
                                 R"(<button id="J_SubmitStatic" type="submit">登录</button></form>)";
        // Only disableQuickLogin=true swaps the one-click button for the username and password
        // form; any other value shows the button.
        const bool manual = req.get_param_value("disableQuickLogin") == "true";
        res.set_content(R"(<html><head><meta charset="utf-8"><title>淘宝网 - 淘！我喜欢</title></head>)"
                        R"(<body style="margin:0;font-family:sans-serif"><h3 style="margin:8px 40px">登录淘宝</h3>)" +
                            (manual ? form : quick) + "</body></html>",
                        "text/html; charset=utf-8");
      });
  // The OAuth authorise page of the Taobao Union: "授权并登录" (J_Grant)
  // returns to the redirect address with a code.
  tls_server.Handle(kOAuthHost, "GET", "/authorize", [](const httplib::Request& req, httplib::Response& res) {
    const std::string redirect = req.get_param_value("redirect_uri");
    const bool known = req.get_param_value("response_type") == "code" &&
                       req.get_param_value("client_id") == "61830927" &&
                       (redirect.rfind("http://", 0) == 0 || redirect.rfind("https://", 0) == 0) &&
                       redirect.find_first_of("\"'<>\\") == std::string::npos;
    // A request failing any of these checks gets status 400 and the invalid_request page.
    if (!known) {
      res.status = 400;
      return res.set_content("<html><body>invalid_request</body></html>", "text/html; charset=utf-8");
    }
    // Laid out for the authorisation window, which shows this 800-pixel
    // page from x = 245 on, 365 pixels wide.
    res.set_content(R"(<html><head><meta charset="utf-8"><title>淘宝授权</title></head>)"
                    R"(<body style="margin:0;font-family:sans-serif">)"
                    R"(<div style="position:absolute;left:260px;top:24px;width:335px;text-align:center">)"
                    R"(<div style="color:#FF5000;font-size:22px;font-weight:bold">淘宝联盟</div>)"
                    R"(<p style="font-size:15px">Velmorind 申请使用您的淘宝联盟账号</p>)"
                    R"(<p style="color:#666;font-size:13px">授权后可获取推广链接与佣金信息</p>)"
                    R"(<button id="J_Grant" style="margin-top:16px;padding:8px 40px;background:#FF5000;color:#fff;)"
                    R"(border:0;border-radius:3px" onclick="location.href=')" +
                        redirect + (redirect.find('?') == std::string::npos ? "?" : "&") +
                        R"html(code=c0de7f'">授权并登录</button></div></body></html>)html",
                    "text/html; charset=utf-8");
  });
}

// Linear search of the catalogue. It returns a pointer into catalogue_ for the first item with the
// id, or null when there is none.
const SeedGoods* AlimamaStandIn::Goods(int64_t item_id) const {
  for (const SeedGoods& g : catalogue_) {
    if (g.item_id == item_id) return &g;
  }
  return nullptr;
}

void AlimamaStandIn::RouteCouponLanding(StandInServer& server) {
  server.Handle(kCouponLandingHost, "GET", "/cp/coupon", [this](const httplib::Request& req, httplib::Response& res) {
    // The me code, or the activity and item: inserted as they stand; the
    // Referer is the same address on the landing page's own path.
    const std::string query = RawQuery(req);
    const std::string referer = std::string("http://") + kCouponLandingHost + "/coupon/edetail?" + query;
    // A query starting with me= is read as a me-code form, and any other query as activity and
    // item, so the two key sets never mix.
    const bool by_me = query.rfind("me=", 0) == 0;
    const auto form = by_me ? SiteForm(req, res, referer, query, {{"me"}})
                            : SiteForm(req, res, referer, query, {{"activityId"}, {"itemId"}});
    if (!form) return;
    // Login is checked before the lookup, so a logged-out client gets the login page even for an
    // unknown coupon.
    if (!LoggedIn(req)) return LoginPage(res);
    const SeedGoods* found = nullptr;
    // The whole catalogue is scanned and the last matching item wins.
    for (const SeedGoods& g : catalogue_) {
      const bool me_matches = by_me && (*form)["me"] == MeCode(g);
      const bool activity_matches =
          !by_me && (*form)["activityId"] == g.activity_id && (*form)["itemId"] == std::to_string(g.item_id);
      if (me_matches || activity_matches) found = &g;
    }
    // An unknown coupon still gets a JSON answer, with retStatus 2.
    if (!found) {
      return res.set_content(R"({"result":{"retStatus":2,"msg":"优惠券不存在"}})", "application/json");
    }
    const SeedGoods& g = *found;
    // retStatus is 0 while coupon_left is above zero and 1 otherwise; the expiry date gets a fixed
    // end-of-day time appended.
    res.set_content(ReplyJson()
                        .StartObject()
                        .Key("result").StartObject()
                        .Key("retStatus").Int(g.coupon_left > 0 ? 0 : 1)
                        .Key("amount").Double(g.coupon_fee)
                        .Key("startFee").Double(g.coupon_start_fee)
                        .Key("effectiveEndTime").Str(g.coupon_expire + " 23:59:59")
                        .Key("shopName").Str(g.shop_name)
                        .Key("item").StartObject()
                        .Key("itemId").Int(g.item_id)
                        .Key("title").Str(g.title)
                        .Key("picUrl").Str("//img.velmorind.test/bao/" + std::to_string(g.item_id) + ".jpg")
                        .Key("discountPrice").Double(g.price)
                        .Key("biz30Day").Int(g.sales)
                        .Key("postFree").Str("1")
                        .Key("tmall").Str(g.tmall ? "1" : "0")
                        .EndObject()
                        .EndObject()
                        .EndObject()
                        .Text(),
                    "application/json");
  });
}

void AlimamaStandIn::RouteItemSearch(StandInServer& server) {
  server.Handle(kPubHost, "GET", "/items/search.json", [this](const httplib::Request& req, httplib::Response& res) {
    // The item's page address, escaped as the client writes it (upper-case
    // hex), and no Referer.
    const auto form = SiteForm(req, res, "", RawQuery(req), {{"q"}});
    if (!form) return;
    // q must be the escaped item-page address on the tmall host followed by digits only. For
    // example, https%3A%2F%2F<host>%2Fitem.htm%3Fid%3D123 passes, while a lower-case escape or any
    // trailing text is refused.
    const std::string prefix = std::string("https%3A%2F%2F") + kTmallItemHost + "%2Fitem.htm%3Fid%3D";
    const std::string& q = (*form)["q"];
    if (q.rfind(prefix, 0) != 0 || !IsNumber(q.substr(prefix.size()))) return Refuse(res);
    // The client's redirect probe (no cookie) sees the busy page too but
    // does not use up a busy reply.
    int busy = busy_searches_.load();
    // Only requests with a cookie consume a busy reply. compare_exchange_weak reloads busy on
    // failure, so concurrent searches take distinct counts, and busy keeps the value from before
    // the decrement. With busy_searches_ at 1, a cookie request stores 0 and gets the busy page; a
    // request without a cookie sees the busy page and leaves the count at 1.
    while (busy > 0 && req.has_header("Cookie") && !busy_searches_.compare_exchange_weak(busy, busy - 1)) {
    }
    if (busy > 0) return res.set_content(kBusyPage, "text/html; charset=utf-8");
    if (Misbehave(res)) return;
    if (!LoggedIn(req)) return LoginPage(res);
    // The id is read with atoll from the digits after the prefix; an id with no catalogue item
    // gets the NORESULT reply.
    const SeedGoods* g = Goods(std::atoll(q.c_str() + prefix.size()));
    if (!g) return res.set_content(R"({"data":{"head":{"status":"NORESULT"},"pageList":null}})", "application/json");
    // The item's catalogue index drives the varied fields below. For index 7, leafCatId is
    // 50010850 (7 % 7 == 0) and tkMktStatus is 0 (7 % 5 == 2). eventRate is added because 7 % 3 ==
    // 1, and there is no campaign map because 7 % 4 == 3.
    const size_t i = static_cast<size_t>(g - catalogue_.data());
    ReplyJson hit;
    hit.StartObject()
        .Key("data").StartObject()
        .Key("head").StartObject().Key("status").Str("OK").EndObject()
        .Key("pageList").StartArray().StartObject()
        .Key("title").Str(g->title)
        .Key("pictUrl").Str("//img.velmorind.test/bao/" + std::to_string(g->item_id) + ".jpg")
        .Key("auctionUrl").Str("http://item.taobao.test/item.htm?id=" + std::to_string(g->item_id))
        .Key("sellerId").Int(g->seller_id)
        .Key("userType").Int(g->tmall ? 1 : 0)
        .Key("shopTitle").Str(g->shop_name)
        .Key("nick").Str(g->seller_nick)
        .Key("zkPrice").Double(g->price)
        .Key("biz30day").Int(g->sales)
        .Key("leafCatId").Int(50010850 + static_cast<int64_t>(i % 7))
        .Key("tkMktStatus").Int(i % 5 == 0 ? 1 : 0)
        .Key("tkRate").Double(g->tk_rate);
    if (i % 3 == 1) hit.Key("eventRate").Double(g->tk_rate + 1.5);
    // Indexes with remainder 2 by 4 get a campaign rate map. For index 2 and tk_rate 5.3, key
    // 31000002 maps to "13.50", which is 5 after truncation plus 8.
    if (i % 4 == 2) {
      hit.Key("tkSpecialCampaignIdRateMap").StartObject()
          .Key("0").Str("50.00")
          .Key(std::to_string(31000000 + i).c_str()).Str(std::to_string(static_cast<int>(g->tk_rate) + 8) + ".50")
          .EndObject();
    }
    // Closes the item object, the page list, data and the outer object, matching the opens above
    // in reverse.
    res.set_content(hit.EndObject().EndArray().EndObject().EndObject().Text(), "application/json");
  });
}

void AlimamaStandIn::RouteCampaigns(StandInServer& server) {
  // Shop 2200000002 runs the directed campaigns of catalogue items 2, 6, 10, ...;
  // those of items 6, 14, ... need its approval; the user joined 31000010.
  server.Handle(kPubHost, "GET", "/shopdetail/campaigns.json", [this](const httplib::Request& req, httplib::Response& res) {
    const auto form = SiteForm(req, res, HomeReferer(), RawQuery(req), {{"oriMemberId"}, {"_input_charset"}});
    if (!form) return;
    if (!IsNumber((*form)["oriMemberId"]) || (*form)["_input_charset"] != "utf-8") return Refuse(res);
    if (Misbehave(res)) return;
    if (!LoggedIn(req)) return LoginPage(res);
    const int64_t seller = std::atoll((*form)["oriMemberId"].c_str());
    ReplyJson reply;
    reply.StartObject().Key("data").StartObject();
    reply.Key("exsitApplyList").StartArray();
    // Only seller 2200000002 lists an existing application, the pre-joined kAppliedCampaign.
    if (seller == 2200000002) {
      reply.StartObject().Key("id").Int(kApplicationId).Key("campaignId").Int(kAppliedCampaign).EndObject();
    }
    reply.EndArray().Key("campaignList").StartArray();
    // Only items at indexes 2, 6, 10 and so on carry directed campaigns, and only those sold by
    // the requested seller are listed. properties is 3 where i % 8 == 6 (6, 14, ...) and 1
    // otherwise. shopKeeperId is 3300000000 plus the seller's last two digits, for example
    // 3300000002 for seller 2200000002.
    for (size_t i = 2; i < catalogue_.size(); i += 4) {
      if (catalogue_[i].seller_id != seller) continue;
      reply.StartObject()
          .Key("campaignId").Int(DirectedCampaignOf(i))
          .Key("campaignName").Str("定向计划" + std::to_string(i))
          .Key("shopKeeperId").Int(3300000000 + seller % 100)
          .Key("properties").Int(i % 8 == 6 ? 3 : 1)
          .EndObject();
    }
    res.set_content(reply.EndArray().EndObject().Key("ok").Str("true").EndObject().Text(), "application/json");
  });

  server.Handle(kPubHost, "GET", "/campaign/joinedCampaigns.json", [this](const httplib::Request& req, httplib::Response& res) {
    const auto form = SiteForm(req, res, HomeReferer(), RawQuery(req),
                               {{"toPage"}, {"perPageSize"}, kEncoded("nickname"), {"_tb_token_"}, {"_input_charset"}});
    if (!form) return;
    // Only the first page of 40 in utf-8 is served; any other paging is refused with 400.
    if ((*form)["toPage"] != "1" || (*form)["perPageSize"] != "40" || (*form)["_input_charset"] != "utf-8") {
      return Refuse(res);
    }
    if (Misbehave(res)) return;
    // A wrong _tb_token_ is answered like a lost session.
    if (!LoggedIn(req) || (*form)["_tb_token_"] != kToken) return LoginPage(res);
    ReplyJson reply;
    reply.StartObject().Key("ok").Bool(true).Key("data").StartObject().Key("pagelist").StartArray();
    // Only the nickname seller_2 has a joined campaign: the same application id and campaign that
    // campaigns.json lists for seller 2200000002.
    if ((*form)["nickname"] == "seller_2") {
      reply.StartObject()
          .Key("status").Int(2)
          .Key("campaignId").Int(kAppliedCampaign)
          .Key("campaignName").Str("定向计划10")
          .Key("shopKeeperId").Int(3300000002)
          .Key("id").Int(kApplicationId)
          .EndObject();
    }
    res.set_content(reply.EndArray().EndObject().EndObject().Text(), "application/json");
  });

  server.Handle(kPubHost, "POST", "/pubauc/applyForCommonCampaign.json", [this](const httplib::Request& req, httplib::Response& res) {
    // The reason goes as it stands, unencoded.
    const auto form =
        SiteForm(req, res, HomeReferer(), req.body, {{"campId"}, {"keeperid"}, {"applyreason"}, {"_tb_token_"}});
    if (!form) return;
    if (Misbehave(res)) return;
    if (!LoggedIn(req)) return LoginPage(res);
    // Refusals from here on are ok false with a message rather than a 400 or the login page.
    const auto refuse = [&res](const std::string& message) {
      res.set_content(ReplyJson().StartObject().Key("ok").Bool(false).Key("info").StartObject()
                          .Key("message").Str(message).EndObject().EndObject().Text(), "application/json");
    };
    if ((*form)["_tb_token_"] != kToken) return refuse("页面失效，请刷新页面后重试");
    const std::string& campaign = (*form)["campId"];
    if (!IsNumber(campaign) || !IsNumber((*form)["keeperid"]) || (*form)["applyreason"].empty()) {
      return refuse("参数错误");
    }
    // The lock spans both the duplicate check and the push, so two identical concurrent
    // applications record only one.
    std::lock_guard lock(mutex_);
    // An application is keyed by campaign, keeper and reason together, so the same campaign with
    // another reason counts as new. The pre-joined kAppliedCampaign is refused whatever the
    // reason.
    const std::string application = campaign + "," + (*form)["keeperid"] + "," + (*form)["applyreason"];
    if (std::atoll(campaign.c_str()) == kAppliedCampaign ||
        std::find(applications_.begin(), applications_.end(), application) != applications_.end()) {
      return refuse("您已经申请过该计划，请耐心等待审核");
    }
    applications_.push_back(application);
    res.set_content(R"({"ok":true,"info":{"message":null}})", "application/json");
  });

  server.Handle(kPubHost, "POST", "/campaign/exitCampaign.json", [this](const httplib::Request& req, httplib::Response& res) {
    const auto form = SiteForm(req, res, HomeReferer(), req.body, {{"pubCampaignid"}, {"_tb_token_"}});
    if (!form) return;
    if (!IsNumber((*form)["pubCampaignid"])) return Refuse(res);
    if (Misbehave(res)) return;
    if (!LoggedIn(req) || (*form)["_tb_token_"] != kToken) return LoginPage(res);
    const int64_t id = std::atoll((*form)["pubCampaignid"].c_str());
    std::lock_guard lock(mutex_);
    // Every exit is recorded for Exits(), including refused ones; only kApplicationId is answered
    // ok true.
    exits_.push_back(id);
    res.set_content(id == kApplicationId ? R"({"ok":true})" : R"({"ok":false})", "application/json");
  });
}

// Wraps an 11-character ShortCode of the address in full-width yuan signs and records password to
// address for the resolve API. A later address with the same password replaces the earlier entry.
// Each sign takes three bytes in UTF-8, which callers rely on when slicing the password.
std::string AlimamaStandIn::TaoPasswordFor(const std::string& address) {
  const std::string password = "￥" + ShortCode(address, 11) + "￥";
  std::lock_guard lock(mutex_);
  tao_passwords_[password] = address;
  return password;
}

void AlimamaStandIn::RouteLinks(StandInServer& server) {
  // The shared tail of both link routes. An empty address stands for a request whose item or
  // campaign values did not check out, and it gets the parameter-error reply once Misbehave and
  // login have passed.
  const auto link_reply = [this](const httplib::Request& req, httplib::Response& res, const StrictForm& form,
                                 const std::string& address) {
    if (Misbehave(res)) return;
    if (!LoggedIn(req) || form["_tb_token_"] != kToken) return LoginPage(res);
    if (!IsNumber(form["siteid"]) || !IsNumber(form["adzoneid"]) || !IsNumber(form["t"]) || address.empty()) {
      return res.set_content(R"({"data":{},"ok":false,"info":{"message":"参数错误"}})", "application/json");
    }
    const std::string tracked = address + (address.find('?') == std::string::npos ? "?" : "&") + "pid=mm_" +
                                std::to_string(kMemberId) + "_" + form["siteid"] + "_" + form["adzoneid"];
    // The short link uses bytes 3 to 9 of the password: the first seven characters of the code
    // after the three-byte opening sign.
    const std::string password = TaoPasswordFor(tracked);
    res.set_content(ReplyJson()
                        .StartObject()
                        .Key("data").StartObject()
                        .Key("taoToken").Str(password)
                        .Key("shortLinkUrl").Str("https://s.click.taobao.test/" + password.substr(3, 7))
                        .EndObject()
                        .Key("ok").Bool(true)
                        .EndObject()
                        .Text(),
                    "application/json");
  };
  server.Handle(kPubHost, "GET", "/common/code/getAuctionCode.json", [this, link_reply](const httplib::Request& req, httplib::Response& res) {
    const auto form = SiteForm(req, res, PubReferer(), RawQuery(req),
                               {{"auctionid"}, {"siteid"}, {"adzoneid"}, {"scenes"}, {"t"}, {"_tb_token_"}});
    if (!form) return;
    const std::string& id = (*form)["auctionid"];
    // Known only when auctionid is a catalogue item and scenes is 1; the link then points at the
    // item's page on the taobao item host.
    const bool known = IsNumber(id) && Goods(std::atoll(id.c_str())) && (*form)["scenes"] == "1";
    link_reply(req, res, *form, known ? std::string("https://") + kTaobaoItemHost + "/item.htm?id=" + id : "");
  });
  server.Handle(kPubHost, "GET", "/urltrans/urltransForOfficial.json", [link_reply](const httplib::Request& req, httplib::Response& res) {
    const auto form = SiteForm(req, res, PubReferer(), RawQuery(req),
                               {{"siteid"}, {"adzoneid"}, kEncoded("promotionURL"), {"eventId"}, {"invokerId"}, {"t"},
                                {"_tb_token_"}, {"_input_charset"}});
    if (!form) return;
    // The promotion URL passes through as given once the fixed event, invoker and charset values
    // match.
    const bool complete = (*form)["eventId"] == "2016032001" && (*form)["invokerId"] == "8612510098" &&
                          (*form)["_input_charset"] == "utf-8";
    link_reply(req, res, *form, complete ? (*form)["promotionURL"] : "");
  });
}

void AlimamaStandIn::RouteGateway(StandInServer& server) {
  // Wraps an answer function in the gateway's two-step token exchange. An unsigned call is issued
  // a token cookie and the token-empty error. A signed call must bring a known token and a
  // matching MD5 signature before answer sees its parsed data.
  const auto gateway = [this](const char* api, std::function<std::string(const rapidjson::Document&)> answer) {
    return [this, api, answer](const httplib::Request& req, httplib::Response& res) {
      const auto ret = [&res, api](const std::string& code) {
        res.set_content(ReplyJson().StartObject().Key("api").Str(api).Key("data").StartObject().EndObject()
                            .Key("ret").StartArray().Str(code).EndArray().Key("v").Str("1.0").EndObject().Text(),
                        "application/json");
      };
      // The token request, then the signed call with its data.
      const std::string query = RawQuery(req);
      // A call counts as signed whenever the query contains &sign=, and that alone decides whether
      // sign and data are required keys.
      const bool signed_call = query.find("&sign=") != std::string::npos;
      std::string fault;
      const std::optional<StrictForm> form =
          signed_call ? ReadClientForm(req, "", CookieRule::kAny, query,
                                       {{"v"}, {"api"}, {"appKey"}, {"t"}, {"sign"}, kEncoded("data")}, fault)
                      : ReadClientForm(req, "", CookieRule::kAny, query, {{"v"}, {"api"}, {"appKey"}, {"t"}}, fault);
      // A failure of form, version, app key, api name, timestamp or path all give the same
      // param-invalid ret code in a JSON body.
      if (!form || (*form)["v"] != "1.0" || (*form)["appKey"] != "30691825" || (*form)["api"] != api ||
          !IsNumber((*form)["t"]) || req.path != std::string("/h5/") + api + "/1.0/") {
        return ret("FAIL_SYS_PARAMINVALID::参数错误");
      }
      if (!signed_call) {
        // Tokens are numbered from 1000 by how many were issued before, so the first starts
        // 7c3f1000 and the second 7c3f1001.
        const std::string token = "7c3f" + std::to_string(gateway_tokens_.size() + 1000) + "a9e1d2b4c6f8a0b2c4d6e8f0a1b3";
        {
          std::lock_guard lock(mutex_);
          gateway_tokens_.push_back(token);
        }
        // The cookie holds the token, an underscore and a fixed number; the signed call reads the
        // token back as the text up to that underscore.
        res.headers.emplace("Set-Cookie", "_m_h5_tk=" + token + "_1515120000000; Path=/; Domain=.taobao.test");
        res.headers.emplace("Set-Cookie", "_m_h5_tk_enc=5c7d2a0e; Path=/; Domain=.taobao.test");
        return ret("FAIL_SYS_TOKEN_EMPTY::令牌为空");
      }
      const std::string cookie = req.get_header_value("Cookie");
      const size_t at = cookie.find("_m_h5_tk=");
      // The token is the text after _m_h5_tk= up to the next underscore. Without that cookie it is
      // empty, which matches no issued token.
      const std::string token = at == std::string::npos ? "" : cookie.substr(at + 9, cookie.find('_', at + 9) - at - 9);
      {
        std::lock_guard lock(mutex_);
        if (std::find(gateway_tokens_.begin(), gateway_tokens_.end(), token) == gateway_tokens_.end()) {
          return ret("FAIL_SYS_TOKEN_ILLEGAL::令牌非法");
        }
      }
      const std::string& data = (*form)["data"];
      std::string unix_lines;
      // Each CR directly followed by LF is dropped before signing, so data with \r\n signs the
      // same as with \n; a lone \r is kept.
      for (size_t i = 0; i < data.size(); ++i) {
        if (!(data[i] == '\r' && i + 1 < data.size() && data[i + 1] == '\n')) unix_lines += data[i];
      }
      // The expected sign is the lower-case hex MD5 of token, t, the app key and data joined by &.
      // For example, token T, t 1 and data {} hash the text T&1&<app key>&{}.
      const std::string source = token + "&" + (*form)["t"] + "&30691825&" + unix_lines;
      const std::string expected =
          QCryptographicHash::hash(QByteArray::fromStdString(source), QCryptographicHash::Md5).toHex().toStdString();
      if ((*form)["sign"] != expected) return ret("FAIL_SYS_ILLEGAL_SIGN::非法签名");
      rapidjson::Document doc;
      doc.Parse(data.c_str());
      // Data that parses but is not an object is answered as bad parameters.
      if (doc.HasParseError() || !doc.IsObject()) return ret("FAIL_SYS_PARAMINVALID::参数错误");
      res.set_content(answer(doc), "application/json");
    };
  };
  // Splices the already built data text into the standard envelope with the SUCCESS ret code.
  const auto success = [](const char* api, ReplyJson& data) {
    return R"({"api":")" + std::string(api) + R"(","data":)" + data.Text() + R"(,"ret":["SUCCESS::调用成功"],"v":"1.0"})";
  };
  // Missing or non-string members read as empty.
  const auto member = [](const rapidjson::Document& doc, const char* key) -> std::string {
    return doc.HasMember(key) && doc[key].IsString() ? doc[key].GetString() : "";
  };

  static constexpr char kCreate[] = "mtop.alimama.moon.taotoken.getToken";
  server.Handle(kH5Gateway, "GET", std::string("/h5/") + kCreate + "/1.0/", gateway(kCreate, [=, this](const rapidjson::Document& doc) {
    ReplyJson data;
    data.StartObject();
    // A password is made only when url is non-empty and password is "tao"; otherwise data is an
    // empty object, still with SUCCESS.
    if (!member(doc, "url").empty() && member(doc, "password") == "tao") {
      data.Key("taoToken").Str(TaoPasswordFor(member(doc, "url")));
    }
    data.EndObject();
    return success(kCreate, data);
  }));
  static constexpr char kResolve[] = "mtop.taobao.wireless.share.password.get";
  server.Handle(kH5Gateway, "GET", std::string("/h5/") + kResolve + "/1.0/", gateway(kResolve, [=, this](const rapidjson::Document& doc) {
    ReplyJson data;
    data.StartObject();
    // The lock covers the lookup because TaoPasswordFor writes the same map from other handlers.
    std::lock_guard lock(mutex_);
    // An unknown password text gives empty data with SUCCESS, not an error.
    const auto it = tao_passwords_.find(member(doc, "passwordText"));
    if (it != tao_passwords_.end()) data.Key("url").Str(it->second).Key("passwordType").Str("tao");
    data.EndObject();
    return success(kResolve, data);
  }));
  static constexpr char kItemInfo[] = "mtop.alimama.moon.provider.edetail.iteminfo.get";
  server.Handle(kH5Gateway, "GET", std::string("/h5/") + kItemInfo + "/1.0/", gateway(kItemInfo, [=, this](const rapidjson::Document& doc) {
    const std::string url = member(doc, "url");
    // The id is the number after the first "id=" in url. A url without it, or with an id outside
    // the catalogue, gives empty data with SUCCESS.
    const size_t id_at = url.find("id=");
    const SeedGoods* g = id_at == std::string::npos ? nullptr : Goods(std::atoll(url.c_str() + id_at + 3));
    ReplyJson data;
    data.StartObject();
    if (g) {
      data.Key("title").Str(g->title)
          .Key("pictUrl").Str("//img.velmorind.test/bao/" + std::to_string(g->item_id) + ".jpg")
          .Key("rawUrl").Str(std::string("//") + kTaobaoItemHost + "/item.htm?id=" + std::to_string(g->item_id))
          .Key("tmall").Str(g->tmall ? "1" : "0")
          .Key("discountPrice").Str(Money(g->price))
          .Key("biz30Day").Str(std::to_string(g->sales))
          .Key("commonRate").Str(Money(g->tk_rate))
          .Key("eventRate").Str(Money(g->tk_rate + 1.5));
    }
    data.EndObject();
    return success(kItemInfo, data);
  }));
}

void AlimamaStandIn::RouteTextLinks(StandInServer& server) {
  const auto path_of = [](const std::string& link) { return link.substr(link.find('/', link.find("//") + 2)); };
  // Two routes are registered for each catalogue item, each handler capturing its item by value.
  for (const SeedGoods& g : catalogue_) {
    // A short link goes to a page that carries its target in "tu", as
    // Taobao's do; the client takes the target from the address.
    server.Handle(kShortLinkHost, "GET", path_of(SeedShortLink(g)), [g](const httplib::Request& req, httplib::Response& res) {
      // Whatever Referer the client's chain of redirects gives.
      const std::string referer = req.get_header_value("Referer");
      // The Referer is taken from the request itself, so the header check turns on the other
      // headers and CookieRule::kAbsent.
      if (const std::string fault = HeaderFault(req, referer, CookieRule::kAbsent); !fault.empty()) {
        return Refuse(res, fault);
      }
      std::string tu;
      // tu is the item page address percent-encoded byte by byte, keeping only letters and digits;
      // for example, a:/ becomes a%3A%2F.
      for (const unsigned char c : SeedItemPage(g)) {
        static const char kHex[] = "0123456789ABCDEF";
        if (std::isalnum(c)) {
          tu += static_cast<char>(c);
        } else {
          tu += {'%', kHex[c >> 4], kHex[c & 15]};
        }
      }
      RedirectTo(std::string("http://") + kShortLinkHost + "/t_js?tu=" + tu)(req, res);
    });
    // A page that holds the coupon's landing link in its script.
    server.Handle(kPromoPageHost, "GET", path_of(SeedPromoPage(g)), [g](const httplib::Request& req, httplib::Response& res) {
      if (const std::string fault = HeaderFault(req, "", CookieRule::kAbsent); !fault.empty()) return Refuse(res, fault);
      // The landing link is written as it stands into a single-quoted script string.
      res.set_content("<html><head><script>var url = '" + SeedActivityLandingLink(g) +
                          "';</script></head><body>正在打开…</body></html>",
                      "text/html; charset=utf-8");
    });
  }
}

void AlimamaStandIn::RouteShortUrlApi(StandInServer& tls_server) {
  tls_server.Handle(kWeiboApiHost, "GET", "/2/short_url/shorten.json", [](const httplib::Request& req, httplib::Response& res) {
    std::string fault;
    const auto form =
        ReadClientForm(req, "", CookieRule::kAbsent, RawQuery(req), {{"source"}, kEncoded("url_long")}, fault);
    if (!form) return Refuse(res, fault);
    // A wrong source gets the API's JSON error with error_code 10006 rather than a 400.
    if ((*form)["source"] != "402618375") {
      return res.set_content(R"({"error":"source paramter(appkey) is missing","error_code":10006})", "application/json");
    }
    const std::string& long_url = (*form)["url_long"];
    ReplyJson reply;
    reply.StartObject().Key("urls").StartArray();
    // An empty url_long gives an empty urls array; otherwise the array holds one entry whose t.cn
    // link comes from a 7-character ShortCode.
    if (!long_url.empty()) {
      reply.StartObject().Key("url_short").Str("http://t.cn/" + ShortCode(long_url, 7)).Key("url_long").Str(long_url)
          .Key("type").Int(0).Key("result").Bool(true).EndObject();
    }
    res.set_content(reply.EndArray().EndObject().Text(), "application/json");
  });
}

// Returns a copy taken under the lock, so callers can read it while handlers keep appending.
std::vector<std::string> AlimamaStandIn::Applications() const {
  std::lock_guard lock(mutex_);
  return applications_;
}

std::vector<int64_t> AlimamaStandIn::Exits() const {
  std::lock_guard lock(mutex_);
  return exits_;
}

// The cookies login_done sets, one header per pair. LoggedIn looks for the cookie2 pair and the
// _tb_token_ pair from this same text.
std::string AlimamaStandIn::SessionCookie() {
  return std::string("cookie2=1c2d3e4f5a6b; _tb_token_=") + kToken + "; t=9a8b7c; cna=abcDEF";
}

Endpoints AlimamaStandIn::SandboxEndpoints(const Endpoints& base) const {
  Endpoints e = base;
  e.alimama_root_domain = kRootDomain;
  e.alimama_pub_host = kPubHost;
  e.alimama_home_host = kHomeHost;
  e.alimama_media_host = kMediaHost;
  e.alimama_security_host = kSecurityHost;
  e.taobao_root_domain = kTaobaoRootDomain;
  e.taobao_login_host = kTaobaoLoginHost;
  // The OAuth page gets an https scheme and path, and the short-URL API a /2 path; the other
  // fields take the constants as they stand.
  e.taobao_oauth_page = QStringLiteral("https://") + QLatin1String(kOAuthHost) + QStringLiteral("/authorize");
  e.alimama_ad_host = kAdHost;
  e.coupon_landing_host = kCouponLandingHost;
  e.tmall_item_host = kTmallItemHost;
  e.mobile_shop_host = kMobileShopHost;
  e.taobao_item_host = kTaobaoItemHost;
  e.h5_gateway = kH5Gateway;
  e.weibo_short_url_api = QString::fromLatin1(kWeiboApiHost) + QStringLiteral("/2");
  return e;
}

// Substring tests on the Cookie header: the cookie2 value and the token pair must both appear, in
// any order and among any other cookies.
bool AlimamaStandIn::LoggedIn(const httplib::Request& req) const {
  const std::string cookie = req.get_header_value("Cookie");
  return cookie.find("cookie2=1c2d3e4f5a6b") != std::string::npos &&
         cookie.find(std::string("_tb_token_=") + kToken) != std::string::npos;
}

// Applies the current misbehaviour to res and returns true when the handler must stop there; kNone
// lets it go on.
bool AlimamaStandIn::Misbehave(httplib::Response& res) const {
  // Redirects name the hosts without a port, as the real site does; the
  // client's host map brings them back here.
  const std::string base = "http://";
  switch (misbehaviour_.load()) {
    case Misbehaviour::kNone:
      return false;
    case Misbehaviour::kBusy:
      res.set_content(kBusyPage, "text/html; charset=utf-8");
      return true;
    case Misbehaviour::kDeny:
      RedirectTo(base + kSecurityHost + "/deny.html")({}, res);
      return true;
    case Misbehaviour::kLimitStatus:
      RedirectTo(base + kMediaHost + "/user/limit_status.htm")({}, res);
      return true;
    case Misbehaviour::kLoggedOut:
      LoginPage(res);
      return true;
    case Misbehaviour::kBrokenJson:
      // Truncated JSON that cannot be parsed.
      res.set_content(R"({"data":{"pageList":[{"itemId":)", "application/json");
      return true;
    case Misbehaviour::kSilent:
      // Waits kSilentMs through the server's stopping() object, then answers 503 with no body.
      server_.stopping().WaitRealFor(kSilentMs);
      res.status = 503;
      return true;
  }
  return false;
}

// The answer to every lost session, including the report download, whose body the client then
// saves as the file.
void AlimamaStandIn::LoginPage(httplib::Response& res) const {
  res.set_content(R"(<html><body><iframe id="taobaoLoginIfr" src="https://login.taobao.test/member/login.jhtml"></iframe></body></html>)",
                  "text/html; charset=utf-8");
}

}  // namespace prunko::sandbox
