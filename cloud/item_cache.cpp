/*
 * Reads and writes the cloud's shared cache of item data and commission campaigns. QueryItemCache
 * posts an item id and copies each field found in the reply's data object into the goods item,
 * leaving absent fields as they were. UpdateItemCache builds the item and its campaign as two JSON
 * texts and posts them URL-encoded with a sign. The field names match in both directions, so an
 * item written by one function can be read back by the other.
 */
#include "cloud/item_cache.h"

#include "cloud/cloud_common.h"
#include "cloud/json_text.h"
#include "core/format.h"
#include "core/json_reply.h"
#include "core/log_sink.h"
#include "core/url_util.h"
#include "net/endpoints.h"

namespace prunko {
namespace {

void ReadCampaign(const rapidjson::Value& c, CommissionCampaign& campaign) {
  // Each field is set only when it is present with the right type, so a partial campaign keeps the
  // rest of the caller's values.
  if (auto v = json::Int(c, "type")) campaign.type = *v;
  if (auto v = json::Int64(c, "campaign_id")) campaign.campaign_id = *v;
  if (auto v = json::Int64(c, "shop_keeper_id")) campaign.shop_keeper_id = *v;
  if (auto v = json::String(c, "name")) campaign.name = *v;
  if (auto v = json::Number(c, "commission_rate")) campaign.commission_rate = static_cast<float>(*v);
  if (auto v = json::Int(c, "need_audit")) campaign.need_audit = *v != 0;
}

}  // namespace

ItemCacheResult QueryItemCache(qint64 item_id, GoodsItem& item) {
  HttpResponse response;
  const QString url = CurrentEndpoints().item_cache_base + QStringLiteral("/get-item-info");
  // The cache request carries the app key and the id, but no token or sign.
  if (!CloudPost(url, FormatString(u"appkey=%s&id=%lld", kCloudAppKey, item_id), response)) {
    return kItemCacheUnreachable;
  }
  rapidjson::Document reply;
  if (!ParseAnsiJson(response.body_text, reply)) return kItemCacheBadReply;
  const std::optional<int> status = json::Int(reply, "status");
  const rapidjson::Value* data = json::Object(reply, "data");
  // A reply without both a status and a data object is bad even when the status is 404, because
  // data is checked first.
  if (!status || !data) return kItemCacheBadReply;
  // 404 means the cache holds nothing for this id, and the item is left untouched.
  if (*status == 404) return kItemNotCached;
  if (*status != 200) return kItemCacheBadReply;

  if (auto v = json::String(*data, "title")) item.title = *v;
  if (auto v = json::String(*data, "pic_url")) item.pic_url = *v;
  if (auto v = json::String(*data, "item_url")) item.item_url = *v;
  if (auto v = json::Int64(*data, "seller_id")) item.seller_id = *v;
  // shop_type is stored into is_tmall as the number received.
  if (auto v = json::Int(*data, "shop_type")) item.is_tmall = *v;
  if (auto v = json::String(*data, "shop_name")) item.shop_name = *v;
  if (auto v = json::String(*data, "nickname")) item.nickname = *v;
  // price_org may be any JSON number, integer or real.
  if (auto v = json::Number(*data, "price_org")) item.price_original = static_cast<float>(*v);
  if (auto v = json::Int(*data, "sales")) item.sales = *v;
  if (auto v = json::Int64(*data, "leaf_cate_id")) item.leaf_cate_id = *v;
  if (const rapidjson::Value* campaign = json::Object(*data, "campaign")) ReadCampaign(*campaign, item.campaign);
  return kItemCached;
}

bool UpdateItemCache(qint64 item_id, const GoodsItem& item) {
  LogPrint(u"将商品信息进行缓存:%lld", item_id);
  // Number writes each value with its printf format, so a price of 12.5 is written as 12.50.
  const QString item_data = JsonText()
                                .Number("item_id", "%lld", static_cast<long long>(item_id))
                                .Text("title", item.title)
                                .Text("pic_url", item.pic_url)
                                .Text("item_url", item.item_url)
                                .Number("seller_id", "%lld", static_cast<long long>(item.seller_id))
                                .Number("shop_type", "%d", item.is_tmall)
                                .Text("shop_name", item.shop_name)
                                .Text("nickname", item.nickname)
                                .Number("price_org", "%.2f", static_cast<double>(item.price_original))
                                .Number("sales", "%d", item.sales)
                                .Number("leaf_cate_id", "%lld", static_cast<long long>(item.leaf_cate_id))
                                .Finish();
  const CommissionCampaign& c = item.campaign;
  const QString campaign_data = JsonText()
                                    .Number("type", "%d", c.type)
                                    .Number("campaign_id", "%lld", static_cast<long long>(c.campaign_id))
                                    .Text("name", c.name)
                                    .Number("shop_keeper_id", "%lld", static_cast<long long>(c.shop_keeper_id))
                                    .Number("commission_rate", "%.2f", static_cast<double>(c.commission_rate))
                                    .Number("need_audit", "%d", c.need_audit ? 1 : 0)
                                    .Finish();
  // Signed over the id the data carries: a goods item fresh from the
  // commission search has no item_id of its own yet.
  const QString sign = CloudSign(FormatString(u"%lld&%lld", item_id, c.campaign_id));
  // The sign source is the two ids joined by & with no salt word, so item 42 with campaign 7 gives
  // 42&7.
  QString body = FormatString(u"appkey=%s&item_data=", kCloudAppKey);
  // Both JSON texts are URL-encoded so their quotes, braces and ampersands do not break the form
  // body, while the hex sign is appended unencoded.
  body += UrlEncode(item_data) + QStringLiteral("&campaign_data=") + UrlEncode(campaign_data) +
          QStringLiteral("&sign=") + sign;
  HttpResponse response;
  // The reply is not read, so any completed post counts as stored.
  return CloudPost(CurrentEndpoints().item_cache_base + QStringLiteral("/update-item-info"), body, response);
}

}  // namespace prunko
