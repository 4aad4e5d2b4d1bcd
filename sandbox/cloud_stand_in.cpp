/*
 * Stands in for the client's cloud services — accounts, commission and its backup, the item cache,
 * short links, summary sites, goods feeds, collection groups and pictures — all registered on one
 * StandInServer by the constructor. Each handler reads its request strictly through CloudForm or
 * ReadClientForm and refuses a wrongly shaped one. It then checks the app key, a seeded account's
 * token or a sign, in the order its route needs, and answers JSON with a status. The item cache,
 * the recorded reports and summary uploads, and the group messages are shared between handlers and
 * the accessors, and are guarded by mutex_. Reports, SummaryUploads and PostGroupMessage let the
 * caller inspect and add to them while the server runs.
 */
#include "sandbox/cloud_stand_in.h"

#include <QString>

#include <algorithm>
#include <regex>

#include "sandbox/embedded_files.h"
#include "sandbox/reply_json.h"
#include "sandbox/strict_request.h"

namespace prunko::sandbox {
namespace {

constexpr char kAppKey[] = "kwestal";
constexpr char kClientVersion[] = "1.59";
constexpr char kSaltWord[] = "zept";
constexpr char kJson[] = "application/json; charset=utf-8";

// Every cloud reply goes out as UTF-8 JSON through this helper.
void Json(httplib::Response& res, const std::string& text) { res.set_content(text, kJson); }

// The answer to a request the client should never have sent.
void Refuse(httplib::Response& res, const std::string& fault) { Json(res, StatusReply(400, "请求格式错误：" + fault)); }

// The form of a cloud request, read strictly: the client's headers, no
// Referer and no Cookie (no cloud request carries one), and exactly `keys`.
// A wrong request is refused here and yields nothing.
std::optional<StrictForm> CloudForm(const httplib::Request& req, httplib::Response& res, std::string_view text,
                                    std::initializer_list<FormKey> keys) {
  std::string fault;
  // The empty argument and CookieRule::kAbsent are what make a Referer or Cookie header grounds
  // for refusal. On failure, fault carries the reason shown to the client.
  std::optional<StrictForm> form = ReadClientForm(req, "", CookieRule::kAbsent, text, keys, fault);
  if (!form) Refuse(res, fault);
  return form;
}

// The sign of commission and session routes covers the salt word, a colon, then the route's own
// fields. The item cache and summary routes sign without it.
std::string Salted(const std::string& rest) { return std::string(kSaltWord) + ":" + rest; }

// The low 32 bits of the id in base 36, as the sites are named.
std::string Base36(int64_t id) {
  // Only the low 32 bits count, so ids that differ only above them share a site name. For example,
  // 1000001 becomes "lflt", since 21·36³ + 15·36² + 21·36 + 29 = 1000001.
  auto value = static_cast<uint32_t>(id & 0xFFFFFFFF);
  std::string digits;
  do {
    digits.insert(digits.begin(), "0123456789abcdefghijklmnopqrstuvwxyz"[value % 36]);
    value /= 36;
  } while (value);
  return digits;
}

// Marks a key whose value must arrive URL-encoded, for values that may hold "&", "=" or non-ASCII
// text.
constexpr FormKey kEncoded(const char* key) { return {key, Written::kUrlEncoded}; }

}  // namespace

// Needs a catalogue of at least six goods, since the loop below seeds the first six. The item
// cache is filled here without the lock because the server is not serving yet.
CloudStandIn::CloudStandIn(StandInServer& server, size_t catalogue_size)
    : server_(server),
      scheme_(server.scheme() == StandInServer::Scheme::kHttps ? "https://" : "http://"),
      accounts_(SeedAccounts()),
      catalogue_(SeedCatalogue(catalogue_size)),
      offered_(catalogue_size),
      groups_(SeedGroups()) {
  // A few items are in the shared cache from the start.
  for (size_t i = 0; i < 6; ++i) {
    const SeedGoods& g = catalogue_[i];
    // The cached item object has no pic_url, item_url or leaf_cate_id, unlike what
    // update-item-info requires.
    const std::string item = ReplyJson()
                                 .StartObject()
                                 .Key("item_id").Int(g.item_id)
                                 .Key("title").Str(g.title)
                                 .Key("shop_type").Int(g.tmall ? 2 : 1)
                                 .Key("shop_name").Str(g.shop_name)
                                 .Key("nickname").Str(g.seller_nick)
                                 .Key("seller_id").Int(g.seller_id)
                                 .Key("price_org").Double(g.price)
                                 .Key("sales").Int(g.sales)
                                 .EndObject()
                                 .Text();
    // The seeded campaign is the general one: type 1, campaign and keeper 0, no audit, and the
    // goods' own tk_rate as commission.
    const std::string campaign = ReplyJson()
                                     .StartObject()
                                     .Key("type").Int(1)
                                     .Key("campaign_id").Int(0)
                                     .Key("name").Str("通用")
                                     .Key("shop_keeper_id").Int(0)
                                     .Key("commission_rate").Double(g.tk_rate)
                                     .Key("need_audit").Int(0)
                                     .EndObject()
                                     .Text();
    item_cache_[g.item_id] = {item, campaign};
  }
  // Every route must be registered here, before the server starts. The commission routes go on
  // both hosts, but only the main host gets the report route.
  RouteAccounts();
  RouteCommission(kCommissionHost, true);
  RouteCommission(kBackupHost, false);
  RouteItemCache();
  RouteShortLinks();
  RouteSummarySites();
  RouteFeeds();
  RouteGroups();
  RoutePictures();
  RouteAuthorisation();
  RouteWebHome();
}

Endpoints CloudStandIn::SandboxEndpoints() const {
  Endpoints e = DefaultEndpoints();
  const auto url = [this](const char* host, const char* path) {
    return QString::fromStdString(scheme_ + host + path);
  };
  e.cloud_api_base = url(kApiHost, "/v1");
  e.auth_host = url(kAuthHost, "");
  e.commission_api_base = url(kCommissionHost, "/v1");
  e.commission_api_backup = url(kBackupHost, "/v1");
  e.item_cache_base = url(kCacheHost, "/item");
  e.short_link_endpoint = url(kShortLinkHost, "");
  // The suffix is kSummarySites without its first character.
  e.summary_site_suffix = QString::fromLatin1(kSummarySites + 1);
  e.group_relay = url(kRelayHost, "/msg_api.php");
  e.image_cdn = QString::fromLatin1(kPictureHost);
  e.qq_group_image_host = QString::fromLatin1(kGroupImageHost);
  e.web_home_base = QString::fromLatin1(kWebHomeHost);
  return e;
}

// Linear search; every seeded account has a distinct token, so at most one can match.
const SeedAccount* CloudStandIn::AccountByToken(const std::string& token) const {
  for (const SeedAccount& a : accounts_) {
    if (a.auth_token == token) return &a;
  }
  return nullptr;
}

const SeedGoods* CloudStandIn::Goods(int64_t item_id) const {
  for (const SeedGoods& g : catalogue_) {
    if (g.item_id == item_id) return &g;
  }
  return nullptr;
}

void CloudStandIn::RouteAccounts() {
  server_.Handle(kApiHost, "POST", "/v1/auth/login", [this](const httplib::Request& req, httplib::Response& res) {
    // Login takes the version pair from the query string and the credentials from the body. Each
    // part is read strictly, so an extra or missing key in either is refused.
    const auto query = CloudForm(req, res, RawQuery(req), {{"v"}, {"f"}});
    if (!query) return;
    if ((*query)["v"] != kClientVersion || (*query)["f"] != "prunko") return Json(res, StatusReply(400, "客户端版本未知"));
    const auto form = CloudForm(req, res, req.body, {{"appkey"}, {"mobile"}, kEncoded("pwd")});
    if (!form) return;
    if ((*form)["appkey"] != kAppKey) return Json(res, StatusReply(400, "appkey未授权"));
    for (const SeedAccount& a : accounts_) {
      // An account matches only when both the mobile and the decoded password agree. A wrong
      // password falls through to 401, even for a known mobile.
      if (a.mobile != (*form)["mobile"] || a.password != (*form)["pwd"]) continue;
      // The frozen account is recognised by its password, so it is refused only after a correct
      // login.
      if (a.password == "frozen") return Json(res, StatusReply(403, "账号已被冻结，请联系客服"));
      return Json(res, ReplyJson()
                           .StartObject()
                           .Key("status").Int(200)
                           .Key("user_id").Int(a.user_id)
                           .Key("nickname").Str(a.nickname)
                           .Key("auth_token").Str(a.auth_token)
                           .Key("privilege_mode").Int(a.privilege_mode)
                           .EndObject()
                           .Text());
    }
    Json(res, StatusReply(401, "账号或密码错误"));
  });

  server_.Handle(kAuthHost, "POST", "/tb-session/query", [this](const httplib::Request& req, httplib::Response& res) {
    // The key in use is chosen by finding "&mobile=" in the body. A mobile sent as the first field
    // would not be seen and would be read as a user_id request.
    const bool by_mobile = req.body.find("&mobile=") != std::string::npos;
    const char* const key_name = by_mobile ? "mobile" : "user_id";
    const auto form = CloudForm(req, res, req.body, {{"appkey"}, {key_name}, {"sign"}});
    if (!form) return;
    if ((*form)["appkey"] != kAppKey) return Json(res, StatusReply(400, "appkey未授权"));
    const std::string& key = (*form)[key_name];
    if (key.empty()) return Json(res, StatusReply(400, "缺少参数"));
    // The sign covers only the chosen key's value, salted. For example, the mobile "13800138000"
    // is signed as the salt word, ":" and that mobile.
    if ((*form)["sign"] != ServiceSign(Salted(key))) return Json(res, StatusReply(403, "sign error"));
    for (const SeedAccount& seeded : accounts_) {
      if ((by_mobile ? seeded.mobile : std::to_string(seeded.user_id)) != key) continue;
      // The decision rests on the copy WithGrant returns, not the seed. An empty session_key ends
      // the search with 404, as an unknown key does.
      const SeedAccount a = WithGrant(seeded);
      if (a.session_key.empty()) break;
      return Json(res, ReplyJson()
                           .StartObject()
                           .Key("status").Int(200)
                           .Key("session_key").Str(a.session_key)
                           .Key("taobao_user_id").Str(a.taobao_user_id)
                           .Key("taobao_user_nick").Str(a.taobao_user_nick)
                           .EndObject()
                           .Text());
    }
    Json(res, StatusReply(404, "该账号尚未授权淘宝"));
  });
}

void CloudStandIn::RouteCommission(const char* host, bool with_report) {
  // Every commission request: the form, the key, a known token and the sign.
  const auto checked = [this](const httplib::Request& req, httplib::Response& res, std::initializer_list<FormKey> keys,
                              const auto& sign_source) -> std::optional<StrictForm> {
    auto form = CloudForm(req, res, req.body, keys);
    if (!form) return std::nullopt;
    if ((*form)["appkey"] != kAppKey) {
      Json(res, StatusReply(400, "appkey未授权"));
      return std::nullopt;
    }
    if (!AccountByToken((*form)["token"])) {
      Json(res, StatusReply(401, "token无效"));
      return std::nullopt;
    }
    if ((*form)["sign"] != ServiceSign(Salted(sign_source(*form)))) {
      Json(res, StatusReply(403, "sign error"));
      return std::nullopt;
    }
    return form;
  };

  server_.Handle(host, "POST", "/v1/get-item-info", [this, checked](const httplib::Request& req, httplib::Response& res) {
    const auto form = checked(req, res, {{"appkey"}, {"token"}, {"sign"}, {"item_id"}},
                              [](const StrictForm& f) { return f["item_id"]; });
    if (!form) return;
    const std::string& id = (*form)["item_id"];
    // Only an id that passes IsFixedDecimal with no decimals is looked up; anything else, like an
    // unknown id, gets 404.
    const SeedGoods* g = IsFixedDecimal(id, 0) ? Goods(std::atoll(id.c_str())) : nullptr;
    if (!g) return Json(res, StatusReply(404, "商品不存在或已下架"));
    Json(res, ReplyJson()
                  .StartObject()
                  .Key("status").Int(200)
                  .Key("item_info").StartObject()
                  .Key("item_url").Str("https://item.taobao.test/item.htm?id=" + id)
                  .Key("title").Str(g->title)
                  .Key("pict_url").Str(scheme_ + kPictureHost + "/bao/" + id + ".jpg")
                  .Key("user_type").Int(g->tmall ? 1 : 0)
                  .Key("zk_final_price").Str(Money(g->price))
                  .EndObject()
                  .EndObject()
                  .Text());
  });

  server_.Handle(host, "POST", "/v1/get-privilege", [this, checked](const httplib::Request& req, httplib::Response& res) {
    const auto form = checked(req, res, {{"appkey"}, {"token"}, {"sign"}, {"itemid"}, {"session_key"}, {"pid"}},
                              [](const StrictForm& f) { return f["itemid"] + "&" + f["session_key"] + "&" + f["pid"]; });
    if (!form) return;
    const std::string& id = (*form)["itemid"];
    const std::string& session = (*form)["session_key"];
    const std::string& pid = (*form)["pid"];
    // A blank session and a session no seeded account holds both answer status 500, with different
    // messages. Only after them is the pid's shape checked, then the item.
    if (session.empty()) return Json(res, StatusReply(500, "session-is-blank"));
    const bool known = std::any_of(accounts_.begin(), accounts_.end(),
                                   [&](const SeedAccount& a) { return !a.session_key.empty() && a.session_key == session; });
    if (!known) return Json(res, StatusReply(500, "invalid-sessionkey"));
    // The pid must be "mm_" and three underscore-separated runs of digits, such as mm_1_2_3.
    if (!std::regex_match(pid, std::regex(R"(mm_\d+_\d+_\d+)"))) return Json(res, StatusReply(400, "pid格式错误"));
    const SeedGoods* g = IsFixedDecimal(id, 0) ? Goods(std::atoll(id.c_str())) : nullptr;
    if (!g) return Json(res, StatusReply(404, "商品不存在或已下架"));
    Json(res, ReplyJson()
                  .StartObject()
                  .Key("status").Int(200)
                  .Key("data").StartObject()
                  .Key("coupon_click_url")
                  .Str("https://uland.taobao.test/coupon/edetail?e=" + ShortCode(id + pid, 24) + "&pid=" + pid)
                  .Key("max_commission_rate").Str(Money(g->max_commission_rate))
                  .EndObject()
                  .EndObject()
                  .Text());
  });

  server_.Handle(host, "POST", "/v1/get-tb-combo-short-url",
                 [checked](const httplib::Request& req, httplib::Response& res) {
                   const auto form = checked(req, res, {{"appkey"}, {"token"}, {"sign"}, kEncoded("url")},
                                             [](const StrictForm& f) { return f["url"]; });
                   if (!form) return;
                   const std::string& url = (*form)["url"];
                   if (url.empty()) return Json(res, StatusReply(400, "缺少url"));
                   Json(res, ReplyJson()
                                 .StartObject()
                                 .Key("status").Int(200)
                                 .Key("short_url").Str("https://s.click.taobao.test/" + ShortCode(url, 7))
                                 .EndObject()
                                 .Text());
                 });

  server_.Handle(host, "POST", "/v1/get-tkl", [checked](const httplib::Request& req, httplib::Response& res) {
    const auto form =
        checked(req, res, {{"appkey"}, {"token"}, {"sign"}, kEncoded("url"), kEncoded("text"), kEncoded("pic_url")},
                [](const StrictForm& f) { return f["url"]; });
    if (!form) return;
    const std::string& url = (*form)["url"];
    if (url.empty() || (*form)["text"].empty()) return Json(res, StatusReply(400, "缺少参数"));
    Json(res, ReplyJson()
                  .StartObject()
                  .Key("status").Int(200)
                  .Key("tkl").Str("￥" + ShortCode(url + (*form)["text"], 11) + "￥")
                  .EndObject()
                  .Text());
  });

  // The promotion report exists on the main base alone.
  if (!with_report) return;
  // The report carries no sign. The app key and token are checked together, and either failing
  // answers 401.
  server_.Handle(host, "POST", "/v1/tbk-data-report", [this](const httplib::Request& req, httplib::Response& res) {
    const auto form = CloudForm(
        req, res, req.body,
        {{"appkey"}, {"token"}, {"user_id"}, {"mobile"}, kEncoded("pid"), kEncoded("account"), kEncoded("time"),
         kEncoded("mediumType"), kEncoded("mediumName"), {"mediumId"}, {"memberNum"}, {"itemId"}, kEncoded("originUrl"),
         kEncoded("couponUrl"), kEncoded("tbkUrl"), kEncoded("itemTitle"), kEncoded("itemDescription"),
         kEncoded("tbCommand")});
    if (!form) return;
    if ((*form)["appkey"] != kAppKey || !AccountByToken((*form)["token"])) {
      return Json(res, StatusReply(401, "token无效"));
    }
    // These four fields must be plain integers. Any other value is refused as a malformed request,
    // not with a status reply.
    for (const char* number : {"user_id", "mediumId", "memberNum", "itemId"}) {
      if (!IsFixedDecimal((*form)[number], 0)) return Refuse(res, std::string(number) + " is no number");
    }
    {
      std::lock_guard lock(mutex_);
      // The whole decoded form is kept as one map per report, in arrival order.
      reports_.push_back(form->values());
    }
    Json(res, StatusReply(200, "ok"));
  });
}

void CloudStandIn::RouteItemCache() {
  server_.Handle(kCacheHost, "POST", "/item/get-item-info", [this](const httplib::Request& req, httplib::Response& res) {
    const auto form = CloudForm(req, res, req.body, {{"appkey"}, {"id"}});
    if (!form) return;
    // An id with decimals, a sign or letters answers 400, not 404.
    if ((*form)["appkey"] != kAppKey || !IsFixedDecimal((*form)["id"], 0)) return Json(res, StatusReply(400, "缺少参数"));
    std::lock_guard lock(mutex_);
    const auto it = item_cache_.find(std::atoll((*form)["id"].c_str()));
    // An id not in the cache answers status 404 with an empty data object, not an error message.
    if (it == item_cache_.end()) return Json(res, R"({"status":404,"data":{}})");
    const std::string& item = it->second.first;
    // The stored item object, with the campaign object inside it.
    Json(res, R"({"status":200,"data":)" + item.substr(0, item.size() - 1) + R"(,"campaign":)" + it->second.second +
                  "}}");
  });

  server_.Handle(kCacheHost, "POST", "/item/update-item-info", [this](const httplib::Request& req, httplib::Response& res) {
    const auto form =
        CloudForm(req, res, req.body, {{"appkey"}, kEncoded("item_data"), kEncoded("campaign_data"), {"sign"}});
    if (!form) return;
    const std::string& item = (*form)["item_data"];
    const std::string& campaign = (*form)["campaign_data"];
    using enum Shape;
    // Both shape faults are joined, so an empty string means both objects have exactly the shapes
    // listed. The reply then names every fault at once.
    const std::string fault =
        JsonShapeFault(item, {{"item_id", kInteger}, {"title", kText}, {"pic_url", kText}, {"item_url", kText},
                              {"seller_id", kInteger}, {"shop_type", kInteger}, {"shop_name", kText},
                              {"nickname", kText}, {"price_org", kTwoDecimals}, {"sales", kInteger},
                              {"leaf_cate_id", kInteger}}) +
        JsonShapeFault(campaign, {{"type", kInteger}, {"campaign_id", kInteger}, {"name", kText},
                                  {"shop_keeper_id", kInteger}, {"commission_rate", kTwoDecimals},
                                  {"need_audit", kInteger}});
    if ((*form)["appkey"] != kAppKey || !fault.empty()) return Json(res, StatusReply(400, "数据格式错误" + fault));
    rapidjson::Document item_doc, campaign_doc;
    item_doc.Parse(item.c_str());
    campaign_doc.Parse(campaign.c_str());
    if (!item_doc["item_id"].IsInt64() || !campaign_doc["campaign_id"].IsInt64()) {
      return Json(res, StatusReply(400, "数据格式错误"));
    }
    const int64_t item_id = item_doc["item_id"].GetInt64();
    const int64_t campaign_id = campaign_doc["campaign_id"].GetInt64();
    // This sign is over "item_id&campaign_id" without the salt word, using the ids as parsed from
    // the JSON.
    if ((*form)["sign"] != ServiceSign(std::to_string(item_id) + "&" + std::to_string(campaign_id))) {
      return Json(res, StatusReply(403, "sign error"));
    }
    std::lock_guard lock(mutex_);
    // A write replaces any cached entry for the item, seeded ones included, and is served as-is by
    // get-item-info.
    item_cache_[item_id] = {item, campaign};
    Json(res, StatusReply(200, "ok"));
  });
}

void CloudStandIn::RouteShortLinks() {
  server_.Handle(kShortLinkHost, "POST", "/ajax/short", [this](const httplib::Request& req, httplib::Response& res) {
    // This host never answers with a status code. Every failure, malformed requests included, is a
    // "fail" object with an empty link.
    const auto fail = [&res](const std::string& why) {
      Json(res, ReplyJson().StartObject().Key("status").Str("fail").Key("msg").Str(why).Key("link").Str("").EndObject().Text());
    };
    std::string fault;
    const std::optional<StrictForm> read =
        ReadClientForm(req, "", CookieRule::kAbsent, req.body,
                       {{"appkey"}, {"token"}, kEncoded("url"), kEncoded("title"), kEncoded("pic"), {"price"}, {"coupon"}},
                       fault);
    if (!read) return fail(fault);
    const StrictForm& form = *read;
    // price and coupon must have exactly one decimal, such as "29.9". The message names the printf
    // format the client is expected to use.
    if (!IsFixedDecimal(form["price"], 1) || !IsFixedDecimal(form["coupon"], 1)) return fail("price and coupon: %.1f");
    if (form["appkey"] != kAppKey || !AccountByToken(form["token"]) || form["url"].empty()) return fail("unauthorised");
    Json(res, ReplyJson()
                  .StartObject()
                  .Key("status").Str("success")
                  .Key("link").Str(scheme_ + kShortLinkHost + "/x/" + ShortCode(form["url"], 6))
                  .EndObject()
                  .Text());
  });
}

void CloudStandIn::RouteSummarySites() {
  server_.Handle(kSummarySites, "POST", "/upload", [this](const httplib::Request& req, httplib::Response& res) {
    // The summary upload carries no app key or token. The sign over the data and the Host header
    // are what tie it to an account.
    const auto form = CloudForm(req, res, req.body, {kEncoded("data"), {"sign"}});
    if (!form) return;
    const std::string& data = (*form)["data"];
    using enum Shape;
    const std::string fault = JsonShapeFault(
        data, {{"user_id", kInteger}, {"item_id", kQuotedInteger}, {"activity_id", kText}, {"leaf_cate_id", kInteger},
               {"title", kText}, {"shop_type", kInteger}, {"pic_url", kText}, {"price_org", kTwoDecimals},
               {"price_discount", kTwoDecimals}, {"coupon_fee", kTwoDecimals}, {"coupon_expire", kText},
               {"sales", kInteger}, {"post_free", kInteger}, {"intro", kText}, {"tkl", kText}});
    if (!fault.empty()) return Json(res, StatusReply(400, "数据格式错误：" + fault));
    rapidjson::Document doc;
    doc.Parse(data.c_str());
    if (!doc["user_id"].IsInt64()) return Json(res, StatusReply(400, "数据格式错误"));
    const int64_t user_id = doc["user_id"].GetInt64();
    // For example, user 1000001 and item "560100000000" are signed as "1000001&560100000000",
    // unsalted.
    if ((*form)["sign"] != ServiceSign(std::to_string(user_id) + "&" + doc["item_id"].GetString())) {
      return Json(res, StatusReply(403, "sign error"));
    }
    const std::string host = req.get_header_value("Host");
    // The upload is accepted only on the account's own site, whose name begins with Base36 of the
    // user id and a dot. For example, user 1000001 must post to a host starting "lflt.".
    if (host.rfind(Base36(user_id) + ".", 0) != 0) return Json(res, StatusReply(403, "站点与账号不符"));
    {
      std::lock_guard lock(mutex_);
      summary_uploads_.push_back(data);
    }
    Json(res, StatusReply(200, "ok"));
  });
}

// Writes one goods object with every value as a string, numbers included. is_tmall is "True" or
// "False", post_free is always "1", and me_code and pic_url_2 are empty.
void CloudStandIn::WriteGoods(ReplyJson& reply, const SeedGoods& g) const {
  const std::string id = std::to_string(g.item_id);
  // For example, goods 13 has 49.9 less a 20 coupon, so its price_discount is Money of 29.9.
  const double after_coupon = g.price - g.coupon_fee;
  reply.StartObject()
      .Key("item_id").Str(id)
      .Key("activity_id").Str(g.activity_id)
      .Key("title").Str(g.title)
      .Key("desc").Str(g.desc)
      .Key("item_url").Str("https://item.taobao.test/item.htm?id=" + id)
      .Key("pic_url").Str(scheme_ + kPictureHost + "/bao/" + id + ".jpg")
      .Key("pic_url_2").Str("")
      .Key("coupon_url").Str("https://uland.taobao.test/coupon/edetail?activityId=" + g.activity_id + "&itemId=" + id)
      .Key("is_tmall").Str(g.tmall ? "True" : "False")
      .Key("shop_name").Str(g.shop_name)
      .Key("post_free").Str("1")
      .Key("price_original").Str(Money(g.price))
      .Key("price_discount").Str(Money(after_coupon))
      .Key("sales").Str(std::to_string(g.sales))
      .Key("tk_rate").Str(Money(g.tk_rate))
      .Key("me_code").Str("")
      .Key("coupon_start_fee").Str(Money(g.coupon_start_fee))
      .Key("coupon_fee").Str(Money(g.coupon_fee))
      .Key("coupon_count").Str(std::to_string(g.coupon_total))
      .Key("coupon_surplus").Str(std::to_string(g.coupon_left))
      .Key("coupon_expire").Str(g.coupon_expire)
      .EndObject();
}

std::string CloudStandIn::FeedReply(int feed, const StrictForm& form) const {
  // A wrong app key, version or token gives status 401 with an empty data array, not a refusal.
  if (form["appkey"] != kAppKey || form["v"] != kClientVersion || !AccountByToken(form["token"])) {
    return R"({"status":401,"msg":"token无效","data":[]})";
  }
  // tmall must be exactly "0" or "1", and sales and min_price must be whole numbers.
  if ((form["tmall"] != "0" && form["tmall"] != "1") || !IsFixedDecimal(form["sales"], 0) ||
      !IsFixedDecimal(form["min_price"], 0)) {
    return R"({"status":400,"msg":"参数错误","data":[]})";
  }
  const bool tmall_only = form["tmall"] == "1";
  const int min_sales = std::atoi(form["sales"].c_str());
  const double min_price = std::atof(form["min_price"].c_str());
  // The switched-on breakage is returned only after the request has passed its checks, as JSON cut
  // off inside the first item.
  if (feeds_broken_) return R"({"status":200,"data":[{"item_id":")";
  ReplyJson reply;
  reply.StartObject().Key("status").Int(200).Key("data").StartArray();
  // Only the first offered_ goods are shown, clamped to the catalogue, so offered_ can widen or
  // narrow a feed while the server runs.
  const size_t offered = std::min(offered_.load(), catalogue_.size());
  for (size_t i = 0; i < offered; ++i) {
    const SeedGoods& g = catalogue_[i];
    const double after_coupon = g.price - g.coupon_fee;
    // The price floor applies to the price after the coupon. For example, min_price 15 drops goods
    // 0, whose 19.9 less 5 is 14.9.
    if (g.feed != feed || (tmall_only && !g.tmall) || g.sales < min_sales || after_coupon < min_price) continue;
    WriteGoods(reply, g);
  }
  return reply.EndArray().EndObject().Text();
}

void CloudStandIn::RouteFeeds() {
  // Feed index f answers goods whose feed field is f, in this path order.
  const char* const paths[] = {"/v1/goods/hot-coupon", "/v1/goods/hot-clicks", "/v1/goods/new"};
  for (int feed = 0; feed < 3; ++feed) {
    server_.Handle(kApiHost, "POST", paths[feed], [this, feed](const httplib::Request& req, httplib::Response& res) {
      const auto form =
          CloudForm(req, res, req.body, {{"appkey"}, {"v"}, {"token"}, {"tmall"}, {"sales"}, {"min_price"}});
      if (form) Json(res, FeedReply(feed, *form));
    });
  }
}

std::string CloudStandIn::GroupMessagesReply(const std::string& body) {
  // Codes: 1003 for a body not in the expected form, 1002 for an unknown group, 1001 for a page of
  // messages.
  const auto answer = [](int code, const std::string& maxid) {
    return ReplyJson(true).StartObject().Key("code").Int(code).Key("pagelist").StartArray()
        .StartObject().Key("maxid").Str(maxid).EndObject().EndArray().EndObject().Text();
  };
  // Exactly what the client writes: uin={"data":[{"groupuin":"<uin>","maxid":"<maxid>"}]}
  static const std::regex query(R"re(uin=\{"data":\[\{"groupuin":"(-?\d+)","maxid":"(-?\d+)"\}\]\})re");
  std::smatch m;
  // The whole body must match exactly, so any added field, space or reordering answers 1003.
  if (!std::regex_match(body, m, query)) return answer(1003, "0");
  const int64_t uin = std::atoll(m[1].str().c_str());
  // A negative maxid is clamped to zero, so it asks for the group from its first message.
  const size_t after = static_cast<size_t>(std::max(0, std::atoi(m[2].str().c_str())));
  std::lock_guard lock(mutex_);
  const auto group = std::find_if(groups_.begin(), groups_.end(), [&](const SeedGroup& g) { return g.uin == uin; });
  if (group == groups_.end()) return answer(1002, "0");
  // Ten messages a page at most, newest last.
  const size_t end = std::min(group->messages.size(), after + 10);
  ReplyJson reply(true);
  reply.StartObject().Key("code").Int(1001).Key("pagelist").StartArray().StartObject();
  // If maxid already lies past the last message, end is smaller than after. The reply then holds
  // no messages and echoes the asked maxid.
  reply.Key("maxid").Str(std::to_string(std::max(end, after))).Key("data").StartArray();
  for (size_t id = after; id < end; ++id) {
    reply.StartObject().Key("id").Int(static_cast<int64_t>(id + 1)).Key("msg").Str(group->messages[id]).EndObject();
  }
  return reply.EndArray().EndObject().EndArray().EndObject().Text();
}

void CloudStandIn::RouteGroups() {
  server_.Handle(kApiHost, "GET", "/v1/groups/list/e", [this](const httplib::Request& req, httplib::Response& res) {
    // The list takes no parameters; any query key is refused.
    if (!CloudForm(req, res, RawQuery(req), {})) return;
    ReplyJson reply(true);
    reply.StartArray();
    std::lock_guard lock(mutex_);
    for (const SeedGroup& g : groups_) {
      reply.StartObject()
          .Key("uin").Str(std::to_string(g.uin))
          .Key("name").Str(g.name)
          .Key("maxid").Str(std::to_string(g.messages.size()))
          .EndObject();
    }
    Json(res, reply.EndArray().Text());
  });
  server_.Handle(kRelayHost, "POST", "/msg_api.php", [this](const httplib::Request& req, httplib::Response& res) {
    // The relay body is not read as a form. Only the headers are checked here, and the body's
    // exact form is checked by GroupMessagesReply.
    if (const std::string fault = HeaderFault(req, "", CookieRule::kAbsent); !fault.empty()) return Refuse(res, fault);
    Json(res, GroupMessagesReply(req.body));
  });
}

void CloudStandIn::RoutePictures() {
  // The pictures the collection groups' messages mark.
  server_.Handle(kGroupImageHost, "GET", "/cgi/svr/chatimg/get", [this](const httplib::Request& req, httplib::Response& res) {
    std::string fault;
    const auto form = ReadClientForm(req, "", CookieRule::kAbsent, RawQuery(req), {{"pic"}}, fault);
    const bool known = form && std::any_of(catalogue_.begin(), catalogue_.end(),
                                           [&](const SeedGoods& g) { return SeedGroupImage(g) == (*form)["pic"]; });
    if (!known) {
      res.status = 404;
      return res.set_content(fault.empty() ? "no such picture" : fault, "text/plain");
    }
    res.set_content(SeedPicture(), "image/jpeg");
  });
  // One route per catalogue item, so a picture path for any other id has no handler here.
  for (const SeedGoods& g : catalogue_) {
    server_.Handle(kPictureHost, "GET", "/bao/" + std::to_string(g.item_id) + ".jpg",
                   [](const httplib::Request& req, httplib::Response& res) {
                     if (const std::string fault = HeaderFault(req, "", CookieRule::kAbsent); !fault.empty()) {
                       res.status = 403;
                       return res.set_content(fault, "text/plain");
                     }
                     res.set_content(SeedPicture(), "image/jpeg");
                   });
  }
}

std::vector<std::map<std::string, std::string>> CloudStandIn::Reports() const {
  std::lock_guard lock(mutex_);
  // Returns a copy taken under the lock, so the caller can read it while handlers keep appending.
  return reports_;
}

std::vector<std::string> CloudStandIn::SummaryUploads() const {
  std::lock_guard lock(mutex_);
  return summary_uploads_;
}

// The message is appended to every group with that uin and silently dropped if none matches. Its
// id becomes the group's new message count.
void CloudStandIn::PostGroupMessage(int64_t uin, const std::string& text) {
  std::lock_guard lock(mutex_);
  for (SeedGroup& g : groups_) {
    if (g.uin == uin) g.messages.push_back(text);
  }
}

}  // namespace prunko::sandbox
