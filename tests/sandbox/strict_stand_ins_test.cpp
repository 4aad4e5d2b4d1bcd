// Each stand-in answers only the exact request the client must send: the
// right one first, then the same with one thing wrong, which it refuses.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sandbox/alimama_stand_in.h"
#include "sandbox/cloud_stand_in.h"
#include "sandbox/reply_json.h"
#include "sandbox/stand_in_server.h"
#include "sandbox/strict_request.h"
#include "support/process_state.h"

namespace prunko {
namespace {

using sandbox::AlimamaStandIn;
using sandbox::CloudStandIn;

// One request as it goes on the wire.
struct WireRequest {
  // POST by default, which every CloudPost request keeps; Get is the only helper that switches it
  // to GET.
  std::string method = "POST";
  std::string host;
  std::string target;
  std::string body;
  // Left empty, the Referer header is not sent at all, because Send adds it only when the string
  // is non-empty. A case clears this field to drop the header.
  std::string referer;
  // Empty means no Cookie header is sent, the same rule as referer. CloudPost leaves it empty, so
  // cloud requests never carry one.
  std::string cookie;
  // What every request of the client carries; a case may take one away.
  std::string content_type = "application/x-www-form-urlencoded";
  // Send adds User-Agent and Content-Type only when they are non-empty, so clearing either field
  // removes that header from the request.
  std::string user_agent = sandbox::kClientUserAgent;
};

// A cloud request: a form posted with no Referer and no Cookie.
WireRequest CloudPost(std::string host, std::string target, std::string body) {
  WireRequest r;
  r.host = std::move(host);
  r.target = std::move(target);
  r.body = std::move(body);
  return r;
}

// Builds a GET that keeps the default form Content-Type, so these requests still send that header.
// The body stays empty.
WireRequest Get(std::string host, std::string target, std::string referer, std::string cookie) {
  WireRequest r;
  r.method = "GET";
  r.host = std::move(host);
  r.target = std::move(target);
  r.referer = std::move(referer);
  r.cookie = std::move(cookie);
  return r;
}

// Left at status 0 and an empty body when the connection fails. Neither refusal check matches
// that, so a dead server fails the variant loops instead of passing them.
struct Answer {
  int status = 0;
  std::string body;
};

class StrictStandIns : public ::testing::Test {
 protected:
  // server_ is declared before cloud_ and alimama_, so it is constructed before they receive it.
  // Reordering those fields would hand them a server that is not yet built.
  StrictStandIns() : cloud_(server_), alimama_(server_) {}
  // ASSERT inside SetUp stops the test body from running when the server cannot start.
  void SetUp() override { ASSERT_TRUE(server_.Start()); }

  Answer Send(const WireRequest& r) {
    httplib::Client client("127.0.0.1", server_.port());
    httplib::Request req;
    req.method = r.method;
    req.path = r.target;
    req.body = r.body;
    req.headers = {{"Host", r.host}, {"Accept", "*/*"}};
    if (!r.user_agent.empty()) req.headers.emplace("User-Agent", r.user_agent);
    if (!r.content_type.empty()) req.headers.emplace("Content-Type", r.content_type);
    if (!r.referer.empty()) req.headers.emplace("Referer", r.referer);
    if (!r.cookie.empty()) req.headers.emplace("Cookie", r.cookie);
    const httplib::Result result = client.send(req);
    // A transport failure yields the default Answer {0, ""}.
    if (!result) return {};
    return {result->status, result->body};
  }

  static std::string Sign(const std::string& source) { return sandbox::ServiceSign(source); }

  // state_ is declared first, so it is constructed before the server and destroyed after it.
  test::ScopedProcessState state_;
  sandbox::StandInServer server_;
  CloudStandIn cloud_;
  AlimamaStandIn alimama_;
};

// Looks only at the body text; the HTTP status is ignored.
bool Has(const Answer& a, const std::string& text) { return a.body.find(text) != std::string::npos; }

// A request the client builds, and the same with one fault each.
struct Variant {
  // The label printed next to the status and body when a variant is not refused.
  const char* fault;
  WireRequest request;
};

// Each base request is sent unchanged first and must succeed. As a result, every variant below
// differs from a request known to be accepted by exactly one change.
TEST_F(StrictStandIns, TheCloudRefusesEveryRequestTheClientMustNotSend) {
  // A fixed token that every later request carries; it is not read from the login reply.
  const std::string token = "tok-13800138000-7f3a";
  WireRequest login = CloudPost(CloudStandIn::kApiHost, "/v1/auth/login?v=1.59&f=prunko",
                    "appkey=kwestal&mobile=13800138000&pwd=abc123");
  ASSERT_TRUE(Has(Send(login), "\"status\":200"));

  WireRequest feed = CloudPost(CloudStandIn::kApiHost, "/v1/goods/hot-coupon",
                   "appkey=kwestal&v=1.59&token=" + token + "&tmall=0&sales=0&min_price=0");
  ASSERT_TRUE(Has(Send(feed), "\"status\":200"));

  // Lower-case hex escapes, with even the dot escaped. The variants below test both rules
  // separately.
  const std::string url = "https%3a%2f%2fa%2etest%2fx";  // https://a.test/x
  // The sign source is "zept:" followed by the unescaped url.
  WireRequest tkl = CloudPost(CloudStandIn::kCommissionHost, "/v1/get-tkl",
                  "appkey=kwestal&token=" + token + "&sign=" + Sign("zept:https://a.test/x") + "&url=" + url +
                      "&text=a%2bb&pic_url=p");
  ASSERT_TRUE(Has(Send(tkl), "\"status\":200"));

  WireRequest short_link = CloudPost(CloudStandIn::kShortLinkHost, "/ajax/short",
                         "appkey=kwestal&token=" + token + "&url=" + url + "&title=t&pic=p&price=9.9&coupon=5.0");
  ASSERT_TRUE(Has(Send(short_link), "\"status\":\"success\""));

  // The underscores of pid arrive as %5f. itemTitle escapes its plus sign as %2b and its space as
  // %20.
  const std::string report_body = "appkey=kwestal&token=" + token +
                                  "&user_id=1000001&mobile=13800138000&pid=mm%5f1%5f2%5f3&account=a&time=t"
                                  "&mediumType=m&mediumName=n&mediumId=-1&memberNum=-1&itemId=1&originUrl=o"
                                  "&couponUrl=c&tbkUrl=u&itemTitle=a%2bb%20c&itemDescription=d&tbCommand=k";
  WireRequest report = CloudPost(CloudStandIn::kCommissionHost, "/v1/tbk-data-report", report_body);
  ASSERT_TRUE(Has(Send(report), "\"status\":200"));
  // Reports holds the decoded fields of each accepted report; after the one good report there is
  // exactly one.
  ASSERT_EQ(cloud_.Reports().size(), 1u);
  EXPECT_EQ(cloud_.Reports()[0].at("itemTitle"), "a+b c");  // "+" is a plus; a space is %20
  EXPECT_EQ(cloud_.Reports()[0].at("pid"), "mm_1_2_3");

  // Takes the request by value, so each variant is an edited copy and the base requests stay
  // intact for the next variant.
  const auto with = [](WireRequest r, auto change) {
    change(r);
    return r;
  };
  const std::vector<Variant> refused = {
      {"another version", with(login, [](WireRequest& r) { r.target = "/v1/auth/login?v=1.58&f=prunko"; })},
      {"keys in another order",
       with(login, [](WireRequest& r) { r.body = "mobile=13800138000&appkey=kwestal&pwd=abc123"; })},
      {"a key too many", with(login, [](WireRequest& r) { r.body += "&remember=1"; })},
      {"a Cookie", with(login, [](WireRequest& r) { r.cookie = "cookie2=1"; })},
      {"a Referer", with(login, [](WireRequest& r) { r.referer = "http://www.velmorind.test/"; })},
      {"no Content-Type", with(login, [](WireRequest& r) { r.content_type.clear(); })},
      {"another User-Agent", with(login, [](WireRequest& r) { r.user_agent = "curl/7.88"; })},
      {"a feed without its filters",
       with(feed, [&](WireRequest& r) { r.body = "appkey=kwestal&v=1.59&token=" + token; })},
      {"a feed filter that is no number", with(feed, [&](WireRequest& r) { r.body += "x"; })},
      {"upper-case escapes", with(tkl, [](WireRequest& r) { r.body.replace(r.body.find("%2b"), 3, "%2B"); })},
      {"a dot left unescaped", with(tkl, [](WireRequest& r) { r.body.replace(r.body.find("%2e"), 3, "."); })},
      {"a letter escaped", with(tkl, [](WireRequest& r) { r.body.replace(r.body.find("&text=a"), 7, "&text=%61"); })},
      {"a plus for a space", with(report, [](WireRequest& r) { r.body.replace(r.body.find("%20c"), 3, "+"); })},
      {"a raw plus", with(tkl, [](WireRequest& r) { r.body.replace(r.body.find("%2b"), 3, "+"); })},
      {"a price with two decimals",
       with(short_link, [](WireRequest& r) { r.body.replace(r.body.find("price=9.9"), 9, "price=9.90"); })},
      {"the report on the backup base", with(report, [](WireRequest& r) { r.host = CloudStandIn::kBackupHost; })},
  };
  for (const Variant& v : refused) {
    const Answer a = Send(v.request);
    // Three forms count as a refusal: HTTP 404, a JSON status of 400, or a status of "fail" (the
    // short-link host answers "success" on the good path). Status 0 from a failed send matches
    // none of them.
    const bool refusal = a.status == 404 || Has(a, "\"status\":400") || Has(a, "\"status\":\"fail\"");
    EXPECT_TRUE(refusal) << v.fault << ": " << a.status << " " << a.body;
  }
  // Still one report: neither refused report variant, the plus for a space or the backup host, was
  // recorded.
  EXPECT_EQ(cloud_.Reports().size(), 1u);
}

TEST_F(StrictStandIns, TheCloudChecksTheJsonTheClientWrites) {
  const auto update = [this](const std::string& item, const std::string& campaign) {
    // Escapes each byte that is not alphanumeric as '%' and two lower-case hex digits. For
    // example, '{' (0x7b) becomes "%7b" and ':' (0x3a) becomes "%3a". A multi-byte UTF-8 character
    // gets one escape per byte.
    const auto encoded = [](const std::string& text) {
      std::string out;
      for (const unsigned char c : text) {
        static const char kHex[] = "0123456789abcdef";
        if (std::isalnum(c)) {
          out += static_cast<char>(c);
        } else {
          out += '%';
          // c >> 4 picks the high nibble and c & 15 the low one; for 0x7b that gives '7' and 'b'.
          out += kHex[c >> 4];
          out += kHex[c & 15];
        }
      }
      return out;
    };
    return Send(CloudPost(CloudStandIn::kCacheHost, "/item/update-item-info",
                 "appkey=kwestal&item_data=" + encoded(item) + "&campaign_data=" + encoded(campaign) +
                     "&sign=" + Sign("7&0")));
  };
  const std::string item =
      R"({"item_id":7,"title":"t","pic_url":"p","item_url":"u","seller_id":1,"shop_type":2,"shop_name":"s",)"
      R"("nickname":"n","price_org":9.90,"sales":3,"leaf_cate_id":4})";
  const std::string campaign =
      R"({"type":1,"campaign_id":0,"name":"通用","shop_keeper_id":0,"commission_rate":20.50,"need_audit":0})";
  ASSERT_TRUE(Has(update(item, campaign), "\"status\":200"));
  std::string one_decimal = item;
  one_decimal.replace(one_decimal.find("9.90"), 4, "9.9");
  std::string quoted_id = item;
  // The first "7," is the item_id value; replacing its single character gives "item_id":"7".
  quoted_id.replace(quoted_id.find("7,"), 1, "\"7\"");
  std::string swapped = campaign;
  // 24 is the length of "type":1,"campaign_id":0 — nine characters for "type":1, plus fifteen for
  // "campaign_id":0.
  swapped.replace(swapped.find(R"("type":1,"campaign_id":0)"), 24, R"("campaign_id":0,"type":1)");
  // Each JSON variant, one decimal, a quoted id or swapped keys, must draw status 400.
  for (const auto& [item_data, campaign_data] :
       {std::pair{one_decimal, campaign}, std::pair{quoted_id, campaign}, std::pair{item, swapped}}) {
    EXPECT_TRUE(Has(update(item_data, campaign_data), "\"status\":400")) << item_data << campaign_data;
  }
}

TEST_F(StrictStandIns, AlimamaWantsTheRefererAndTheSessionCookie) {
  const std::string cookie = AlimamaStandIn::SessionCookie();
  // The Referer that both login checks send.
  const std::string home = std::string("http://") + AlimamaStandIn::kHomeHost + "/index.htm";
  WireRequest log_info = Get(AlimamaStandIn::kHomeHost, "/getLogInfo.htm?callback=__jp0", home, cookie);
  ASSERT_TRUE(Has(Send(log_info), "\"memberID\":"));
  WireRequest context = Get(AlimamaStandIn::kPubHost, "/common/getUnionPubContextInfo.json", home, cookie);
  ASSERT_TRUE(Has(Send(context), "\"memberid\":"));
  const std::string landing_host = AlimamaStandIn::kCouponLandingHost;
  const sandbox::SeedGoods goods = sandbox::SeedCatalogue()[0];
  // The landing's Referer is the edetail page on the same host with the same me code.
  WireRequest landing = Get(landing_host, "/cp/coupon?me=" + AlimamaStandIn::MeCode(goods),
                            "http://" + landing_host + "/coupon/edetail?me=" + AlimamaStandIn::MeCode(goods), cookie);
  ASSERT_TRUE(Has(Send(landing), "\"retStatus\":"));
  // The search query escapes the address with upper-case hex, unlike the cloud bodies, and sends
  // no Referer because that argument is empty.
  WireRequest search = Get(AlimamaStandIn::kPubHost,
                           std::string("/items/search.json?q=https%3A%2F%2F") + AlimamaStandIn::kTmallItemHost +
                               "%2Fitem.htm%3Fid%3D" + std::to_string(goods.item_id),
                           "", cookie);
  ASSERT_TRUE(Has(Send(search), "\"OK\""));

  const auto with = [](WireRequest r, auto change) {
    change(r);
    return r;
  };
  const std::vector<Variant> refused = {
      {"a login check without its Referer", with(log_info, [](WireRequest& r) { r.referer.clear(); })},
      {"a login check with another Referer",
       with(context, [](WireRequest& r) { r.referer = "http://pub.alimama.test/"; })},
      {"another callback", with(log_info, [](WireRequest& r) { r.target = "/getLogInfo.htm?callback=__jp1"; })},
      {"a landing without the session cookie", with(landing, [](WireRequest& r) { r.cookie.clear(); })},
      {"a landing with another Referer", with(landing, [](WireRequest& r) { r.referer.clear(); })},
      {"a search with a Referer", with(search, [&](WireRequest& r) { r.referer = home; })},
      {"a search address escaped in lower case",
       with(search, [](WireRequest& r) { r.target.replace(r.target.find("%3A"), 3, "%3a"); })},
  };
  for (const Variant& v : refused) {
    const Answer a = Send(v.request);
    // A refusal here is either HTTP 400 or a body holding the text taobaoLoginIfr.
    const bool refusal = a.status == 400 || Has(a, "taobaoLoginIfr");
    EXPECT_TRUE(refusal) << v.fault << ": " << a.status << " " << a.body;
  }
}

}  // namespace
}  // namespace prunko
