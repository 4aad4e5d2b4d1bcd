/*
 * Reads the bodies of Alimama replies into a result and output fields, with one reader per
 * operation. Most readers parse the body as ANSI-encoded JSON and take its "data" or "result"
 * object. When that shape is missing they hand the reply to ClassifyReply, while a present but
 * incomplete shape gives kAlimamaBadReply. Most outputs are filled field by field only where the
 * reply has a value, so earlier values survive omitted keys. Commission offers are gathered as
 * CommissionCampaign entries built by Offer, which later readers enrich or choose from.
 */
#include "alimama/replies.h"

#include <QRegularExpression>

#include <algorithm>
#include <cstdlib>

#include "alimama/alimama_session.h"
#include "core/format.h"
#include "core/json_reply.h"
#include "core/no_destructor.h"
#include "core/string_util.h"
#include "core/text_convert.h"

namespace prunko {
namespace {

// "Coupons left" as the landing page tells it: it has no count.
constexpr int kSomeLeft = 1000;

// Null when the body does not parse or has no "data" object. The pointer points into doc, so doc
// must outlive it.
const rapidjson::Value* DataObject(const HttpResponse& r, rapidjson::Document& doc) {
  return ParseAnsiJson(r.body_text, doc) ? json::Object(doc, "data") : nullptr;
}

// The reply's boolean "ok", when the body is an object that has one.
std::optional<bool> OkMember(const rapidjson::Document& doc) {
  // A missing or non-boolean "ok" gives nullopt, which callers treat like an unparsable reply
  // rather than as false.
  if (!doc.IsObject() || !doc.HasMember("ok") || !doc["ok"].IsBool()) return std::nullopt;
  return doc["ok"].GetBool();
}

// Unlike the field-by-field readers, each absent key resets its output to 0 or empty, so a reply
// without an amount clears an earlier fee.
void ReadCouponAmounts(const rapidjson::Value& result, float& fee, float& start_fee, QString& expire) {
  fee = json::Float(result, "amount").value_or(0);
  start_fee = json::Float(result, "startFee").value_or(0);
  expire = json::String(result, "effectiveEndTime").value_or(QString());
}

// For amounts sent as text: atof reads the leading number, so "12.50" gives 12.5 and "abc" gives
// 0. A missing or non-string key also gives 0.
float DecimalOf(const rapidjson::Value& object, const char* key) {
  const std::optional<QString> text = json::String(object, key);
  return text ? static_cast<float>(std::atof(text->toUtf8().constData())) : 0.0f;
}

// campaign_id defaults to 0 for offers that are not tied to a shop campaign; the other
// CommissionCampaign fields keep their defaults.
CommissionCampaign Offer(int type, const char16_t* name, float rate, qint64 campaign_id = 0) {
  CommissionCampaign c;
  c.type = type;
  c.name = QString::fromUtf16(name);
  c.commission_rate = rate;
  c.campaign_id = campaign_id;
  return c;
}

void ReadFirstHit(const rapidjson::Value& p, GoodsItem& g, QList<CommissionCampaign>& campaigns) {
  if (auto v = json::String(p, "title")) g.title = *v;
  if (auto v = json::String(p, "pictUrl")) g.pic_url = *v;
  if (auto v = json::String(p, "auctionUrl")) g.item_url = *v;
  if (auto v = json::Int64(p, "sellerId")) g.seller_id = *v;
  // Any non-zero userType counts as Tmall; 0 counts as Taobao.
  if (auto v = json::Int(p, "userType")) g.is_tmall = *v ? GoodsItem::kTmall : GoodsItem::kTaobao;
  if (auto v = json::String(p, "shopTitle")) g.shop_name = *v;
  if (auto v = json::String(p, "nick")) g.nickname = *v;
  if (auto v = json::Float(p, "zkPrice")) g.price_original = *v;
  if (auto v = json::Int(p, "biz30day")) g.sales = *v;
  if (auto v = json::Int64(p, "leafCatId")) g.leaf_cate_id = *v;

  // A positive tkMktStatus labels the tkRate offer as the marketing plan; 0, a negative value or
  // an absent key keeps it general.
  const bool marketing = json::Int(p, "tkMktStatus").value_or(0) > 0;
  // Only presence is tested, not type, so a tkRate that is not a number still adds an offer at
  // rate 0.
  if (p.HasMember("tkRate")) {
    const float rate = json::Float(p, "tkRate").value_or(0);
    campaigns.append(marketing ? Offer(CommissionCampaign::kMarketingPlan, u"营销计划", rate)
                               : Offer(CommissionCampaign::kGeneral, u"通用", rate));
  }
  if (p.HasMember("eventRate")) {
    campaigns.append(Offer(CommissionCampaign::kQueqiao, u"鹊桥", json::Float(p, "eventRate").value_or(0)));
  }
  if (const rapidjson::Value* directed = json::Object(p, "tkSpecialCampaignIdRateMap")) {
    for (const auto& member : directed->GetObject()) {
      // Keys are campaign ids as decimal text and values are rates as text, so {"123":"20.5"}
      // gives a directed offer for campaign 123 at 20.5. A key that does not parse to a positive
      // id is skipped.
      const qint64 id = std::strtoll(member.name.GetString(), nullptr, 10);
      const float rate = member.value.IsString() ? static_cast<float>(std::atof(member.value.GetString())) : 0.0f;
      if (id > 0) campaigns.append(Offer(CommissionCampaign::kDirected, u"定向", rate, id));
    }
  }
}

}  // namespace

AlimamaResult ReadLogInfoReply(const HttpResponse& r, qint64& member_id, QString& nick) {
  // These are raw substring checks made before any parsing: "success":false anywhere means logged
  // out, and a body with no memberID is an unknown reply.
  if (r.body_text.contains("\"success\":false")) return kAlimamaNotLoggedIn;
  if (!r.body_text.contains("\"memberID\":")) return kAlimamaBadReply;
  // Compiled once and never destroyed. It needs memberID and nickName side by side, in that order,
  // with no spaces.
  static const NoDestructor<QRegularExpression> pattern(
      QStringLiteral(R"re("memberID":(\d+),"nickName":"([^"]+)")re"));
  const QRegularExpressionMatch m = pattern->match(AnsiToWide(r.body_text));
  // When the pattern fails, the result is still kAlimamaOk, and member_id and nick keep their
  // previous values.
  if (m.hasMatch()) {
    member_id = m.captured(1).toLongLong();
    QString escaped = m.captured(2);
    // A doubled backslash collapses to one, so an escape written with two backslashes reaches
    // UnescapeUnicode as a single-backslash sequence.
    ReplaceAll(escaped, u"\\\\", u"\\");
    nick = UnescapeUnicode(WideToAnsi(escaped));
  }
  return kAlimamaOk;
}

AlimamaResult ReadPubContextReply(const HttpResponse& r, qint64& member_id, QString& nick, QStringList& log_lines) {
  // noLogin is checked on the raw text, so it wins even when the body is not valid JSON.
  if (r.body_text.contains("\"noLogin\":true")) return kAlimamaNotLoggedIn;
  rapidjson::Document doc;
  const rapidjson::Value* data = DataObject(r, doc);
  if (!data) return ClassifyReply(r, log_lines);
  // Both keys must be present, but their types are not checked: a non-numeric memberid gives 0 and
  // a non-string mmNick gives an empty nick.
  if (!data->HasMember("memberid") || !data->HasMember("mmNick")) return kAlimamaBadReply;
  member_id = json::Int64(*data, "memberid").value_or(0);
  nick = json::String(*data, "mmNick").value_or(QString());
  return kAlimamaOk;
}

AlimamaResult ReadLandingReply(const HttpResponse& r, GoodsItem& g, QStringList& log_lines) {
  rapidjson::Document doc;
  const rapidjson::Value* result =
      ParseAnsiJson(r.body_text, doc) && doc.IsObject() && doc.HasMember("result") ? &doc["result"] : nullptr;
  if (!result || !result->IsObject() || !result->HasMember("item")) return ClassifyReply(r, log_lines);
  const rapidjson::Value& item = (*result)["item"];
  if (!item.IsObject() || (!item.HasMember("picUrl") && !item.HasMember("title"))) return kAlimamaBadReply;

  if (auto v = json::Int64(item, "itemId")) g.item_id = *v;
  if (auto v = json::String(item, "title")) g.title = *v;
  if (auto v = json::String(item, "picUrl")) g.pic_url = *v;
  if (auto v = json::Float(item, "discountPrice")) g.price_original = *v;
  if (auto v = json::Int(item, "biz30Day")) g.sales = *v;
  // postFree and tmall arrive as strings, and toInt gives 0 for non-numeric text. So only "1"
  // means Tmall; anything else means Taobao.
  if (auto v = json::String(item, "postFree")) g.post_free = v->toInt();
  if (auto v = json::String(item, "tmall")) g.is_tmall = v->toInt() == 1 ? GoodsItem::kTmall : GoodsItem::kTaobao;
  if (auto v = json::String(*result, "shopName")) g.shop_name = *v;

  // A non-zero retStatus means the coupon is gone, so surplus is forced to 0. Otherwise an unknown
  // surplus (0) becomes kSomeLeft, and a known count stays.
  if (json::Int(*result, "retStatus").value_or(0) != 0) {
    g.coupon_surplus = 0;
  } else if (g.coupon_surplus == 0) {
    g.coupon_surplus = kSomeLeft;
  }
  // A zero total is likewise replaced by kSomeLeft, so the coupon never shows a total of 0.
  if (g.coupon_total == 0) g.coupon_total = kSomeLeft;
  ReadCouponAmounts(*result, g.coupon_fee, g.coupon_start_fee, g.coupon_expire);
  return kAlimamaOk;
}

AlimamaResult ReadCouponCheckReply(const HttpResponse& r, CouponFields c, QStringList& log_lines) {
  rapidjson::Document doc;
  const rapidjson::Value* result = ParseAnsiJson(r.body_text, doc) ? json::Object(doc, "result") : nullptr;
  // A result object holding an integer retStatus is required; any other reply goes to
  // ClassifyReply.
  const std::optional<int> status = result ? json::Int(*result, "retStatus") : std::nullopt;
  if (!status) return ClassifyReply(r, log_lines);
  // A non-zero status only zeroes surplus and returns Ok: a used-up coupon is an answer, not an
  // error.
  if (*status != 0) {
    c.surplus = 0;
    return kAlimamaOk;
  }
  // The reply gives no counts, so a zero status sets both surplus and total to kSomeLeft.
  c.surplus = kSomeLeft;
  c.total = kSomeLeft;
  ReadCouponAmounts(*result, c.fee, c.start_fee, c.expire);
  return kAlimamaOk;
}

AlimamaResult ReadSearchReply(const HttpResponse& r, GoodsItem& item, QList<CommissionCampaign>& campaigns,
                              QStringList& log_lines) {
  rapidjson::Document doc;
  const rapidjson::Value* data = DataObject(r, doc);
  const rapidjson::Value* head = data ? json::Object(*data, "head") : nullptr;
  // Both the head object and a pageList key must exist; pageList's type is checked only later.
  if (!head || !data->HasMember("pageList")) return ClassifyReply(r, log_lines);
  const QString status = json::String(*head, "status").value_or(QString());
  // NORESULT has its own result. Any status other than OK still returns Ok but reads no hit.
  if (status == u"NORESULT") return kAlimamaNoResult;
  const rapidjson::Value* pages = json::Array(*data, "pageList");
  // Only the first page entry is read, and only when it is an object.
  if (status == u"OK" && pages && !pages->Empty() && (*pages)[0].IsObject()) ReadFirstHit((*pages)[0], item, campaigns);
  return kAlimamaOk;
}

AlimamaResult ReadShopCampaignsReply(const HttpResponse& r, QList<CommissionCampaign>& campaigns,
                                     QStringList& log_lines) {
  rapidjson::Document doc;
  const rapidjson::Value* data = DataObject(r, doc);
  if (!data) return ClassifyReply(r, log_lines);
  qint64 apply_id = 0;
  qint64 applied_campaign = 0;
  // Only the first existing application is kept. Its id and campaign mark, below, which listed
  // campaign was applied for.
  if (const rapidjson::Value* applied = json::Array(*data, "exsitApplyList"); applied && !applied->Empty()) {
    const rapidjson::Value& first = (*applied)[0];
    if (first.IsObject() && first.HasMember("id") && first.HasMember("campaignId")) {
      apply_id = json::Int64(first, "id").value_or(0);
      applied_campaign = json::Int64(first, "campaignId").value_or(0);
    }
  }
  const rapidjson::Value* list = json::Array(*data, "campaignList");
  // No campaignList means there is nothing to enrich, which is still Ok; the count is logged only
  // when a list exists.
  if (!list) return kAlimamaOk;
  log_lines.append(FormatString(u"查询到商家的所有定向计划数：%d 个", static_cast<int>(list->Size())));
  // Without a directed offer from an earlier reader, no campaign is updated, although the loop
  // still runs over the whole list.
  const bool any_directed = std::any_of(campaigns.begin(), campaigns.end(),
                                        [](const CommissionCampaign& c) { return c.type == CommissionCampaign::kDirected; });
  for (const rapidjson::Value& element : list->GetArray()) {
    const qint64 id = json::Int64(element, "campaignId").value_or(0);
    if (id == 0 || !any_directed) continue;
    const QString name = json::String(element, "campaignName").value_or(QString());
    const qint64 keeper = json::Int64(element, "shopKeeperId").value_or(0);
    // A properties value other than exactly 1, including an absent one, means the campaign needs
    // audit.
    const bool audit = json::Int(element, "properties") != 1;
    // The application id goes only to the campaign matching the first applied entry; every other
    // campaign gets 0.
    const qint64 application = id == applied_campaign ? apply_id : 0;
    // Every offer with this campaign id is updated, so duplicate entries all get the same name and
    // flags.
    for (CommissionCampaign& c : campaigns) {
      if (c.campaign_id != id) continue;
      c.name = name;
      c.shop_keeper_id = keeper;
      c.need_audit = audit;
      c.application_id = application;
    }
  }
  return kAlimamaOk;
}

AlimamaResult ReadJoinedCampaignReply(const HttpResponse& r, CommissionCampaign& joined, QStringList& log_lines) {
  rapidjson::Document doc;
  const rapidjson::Value* data = DataObject(r, doc);
  if (!data) return ClassifyReply(r, log_lines);
  const rapidjson::Value* pages = json::Array(*data, "pagelist");
  // Only ok true together with a first entry of status 2 fills joined. Any other shape leaves
  // joined unchanged and still returns Ok.
  if (OkMember(doc) == true && pages && !pages->Empty() && (*pages)[0].IsObject() &&
      json::Int((*pages)[0], "status") == 2) {
    const rapidjson::Value& p = (*pages)[0];
    joined.type = CommissionCampaign::kDirected;
    if (auto v = json::Int64(p, "campaignId")) joined.campaign_id = *v;
    if (auto v = json::String(p, "campaignName")) joined.name = *v;
    if (auto v = json::Int64(p, "shopKeeperId")) joined.shop_keeper_id = *v;
    if (auto v = json::Int64(p, "id")) joined.application_id = *v;
  }
  return kAlimamaOk;
}

AlimamaResult ReadApplyReply(const HttpResponse& r, QStringList& log_lines) {
  rapidjson::Document doc;
  const std::optional<bool> ok = ParseAnsiJson(r.body_text, doc) ? OkMember(doc) : std::nullopt;
  if (!ok) return ClassifyReply(r, log_lines);
  log_lines.append(QStringLiteral("申请佣金计划返回结果：") + AnsiToWide(r.body_text));
  if (*ok) return kAlimamaOk;
  const rapidjson::Value* info = json::Object(doc, "info");
  const QString message = info ? json::String(*info, "message").value_or(QString()) : QString();
  // A failure whose message says it was already applied counts as success, and an expired-page
  // message maps to kAlimamaTokenExpired. Every other failure is a rejection.
  if (message.contains(u"已经申请过")) return kAlimamaOk;
  if (message.contains(u"页面失效")) return kAlimamaTokenExpired;
  return kAlimamaRejected;
}

AlimamaResult ReadExitReply(const HttpResponse& r, QStringList& log_lines) {
  rapidjson::Document doc;
  const std::optional<bool> ok = ParseAnsiJson(r.body_text, doc) ? OkMember(doc) : std::nullopt;
  if (!ok) return ClassifyReply(r, log_lines);
  return *ok ? kAlimamaOk : kAlimamaRejected;
}

AlimamaResult ReadAffiliateLinkReply(const HttpResponse& r, QString& tao_password, QString& short_link,
                                     QStringList& log_lines) {
  rapidjson::Document doc;
  const rapidjson::Value* data = DataObject(r, doc);
  if (!data) return ClassifyReply(r, log_lines);
  const std::optional<QString> token = json::String(*data, "taoToken");
  // taoToken is required. shortLinkUrl is optional, and short_link keeps its value when it is
  // absent.
  if (!token) return kAlimamaBadReply;
  tao_password = *token;
  if (auto link = json::String(*data, "shortLinkUrl")) short_link = *link;
  return kAlimamaOk;
}

AlimamaResult ReadTaoTokenReply(const HttpResponse& r, QString& tao_password) {
  rapidjson::Document doc;
  const rapidjson::Value* data = DataObject(r, doc);
  if (!data) return kAlimamaBadReply;
  // Unlike the affiliate-link reader, a reply without taoToken is Ok and leaves tao_password
  // untouched, while a non-string taoToken clears it.
  if (data->HasMember("taoToken")) tao_password = json::String(*data, "taoToken").value_or(QString());
  return kAlimamaOk;
}

AlimamaResult ReadPasswordUrlReply(const HttpResponse& r, QString& address) {
  rapidjson::Document doc;
  const rapidjson::Value* data = DataObject(r, doc);
  if (!data) return kAlimamaBadReply;
  if (data->HasMember("url")) address = json::String(*data, "url").value_or(QString());
  return kAlimamaOk;
}

AlimamaResult ReadItemInfoReply(const HttpResponse& r, GoodsItem& item, QList<CommissionCampaign>& campaigns) {
  rapidjson::Document doc;
  const rapidjson::Value* d = DataObject(r, doc);
  if (!d) return kAlimamaBadReply;
  if (auto v = json::String(*d, "title")) item.title = *v;
  if (auto v = json::String(*d, "pictUrl")) item.pic_url = *v;
  // A protocol-relative rawUrl such as "//host/path" gets "http:" in front; any value containing
  // "http" is kept as it is.
  if (auto v = json::String(*d, "rawUrl")) item.item_url = v->contains(u"http") ? *v : QStringLiteral("http:") + *v;
  if (auto v = json::String(*d, "tmall")) item.is_tmall = v->toInt() == 1 ? GoodsItem::kTmall : GoodsItem::kTaobao;
  // Numbers arrive as strings here, so presence is tested as a string and DecimalOf parses the
  // value; biz30Day's fraction is truncated.
  if (json::String(*d, "discountPrice")) item.price_original = DecimalOf(*d, "discountPrice");
  if (json::String(*d, "biz30Day")) item.sales = static_cast<int>(DecimalOf(*d, "biz30Day"));

  const struct {
    const char* key;
    int type;
    const char16_t* name;
  } offers[] = {{"commonRate", CommissionCampaign::kGeneral, u"通用"},
                {"dxRate", CommissionCampaign::kDirected, u"定向"},
                {"eventRate", CommissionCampaign::kQueqiao, u"鹊桥"},
                {"mktRate", CommissionCampaign::kMarketingPlan, u"营销计划"}};
  // Offers are appended in table order (general, directed, Queqiao, marketing), after any already
  // in campaigns.
  for (const auto& offer : offers) {
    if (d->HasMember(offer.key)) campaigns.append(Offer(offer.type, offer.name, DecimalOf(*d, offer.key)));
  }
  for (const CommissionCampaign& c : campaigns) {
    // Chooses, among all offers including the caller's earlier ones, the highest rate that needs
    // no audit. Because of >=, a later offer with an equal rate wins: general 20 followed by
    // directed 20 chooses directed.
    if (!c.need_audit && c.commission_rate >= item.campaign.commission_rate) item.campaign = c;
  }
  return kAlimamaOk;
}

AlimamaResult ReadShortUrlReply(const HttpResponse& r, QString& short_url) {
  rapidjson::Document doc;
  // Only the first urls entry's url_short is read; an empty array or a missing string is a bad
  // reply.
  const rapidjson::Value* urls = ParseAnsiJson(r.body_text, doc) ? json::Array(doc, "urls") : nullptr;
  if (!urls || urls->Empty()) return kAlimamaBadReply;
  const std::optional<QString> answer = json::String((*urls)[0], "url_short");
  if (!answer) return kAlimamaBadReply;
  short_url = *answer;
  return kAlimamaOk;
}

}  // namespace prunko
