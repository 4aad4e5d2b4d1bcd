#include "text/promotion_text.h"

#include <cstdlib>

#include "alimama/campaigns.h"
#include "alimama/coupon_lookup.h"
#include "alimama/link_conversion.h"
#include "cloud/account_session.h"
#include "cloud/commission_api.h"
#include "core/app_config.h"
#include "core/format.h"
#include "core/url_util.h"
#include "net/endpoints.h"
#include "text/link_resolution.h"
#include "text/text_patterns.h"

namespace prunko {
namespace {

// The links to examine: the addresses behind the Tao passwords first (empty
// for one that does not restore), then the links written in the text.
QStringList CandidateLinks(const QString& text) {
  QStringList links;
  for (const QString& password : ExtractTaoPasswords(text)) {
    QString address;
    if (ResolveTaoPassword(password, address) != kAlimamaOk) address.clear();
    links.append(address);
  }
  links += ExtractUrls(text);
  return links;
}

// The item, its coupon activity and me code behind the links, as far as
// they tell. A candidate that names no id is followed through its
// redirects, then opened for the coupon link its page holds.
void FindIds(const QStringList& links, GoodsItem& goods) {
  for (const QString& link : links) {
    LinkIds ids = ExtractIds(link);
    if (ids.empty()) {
      if (const QString item_page = ResolveItemLink(link); !item_page.isEmpty()) ids = ExtractIds(item_page);
    }
    if (ids.empty()) {
      if (const QString landing = FindLandingLink(link); !landing.isEmpty()) ids = ExtractIds(landing);
    }
    if (!ids.me_code.isEmpty()) goods.me_code = ids.me_code;
    // Read as the C library reads a number; an id text that is none (a
    // placeholder such as "商品ID") leaves an id found earlier in place.
    if (const qint64 item_id = std::strtoll(ids.item_id.toUtf8().constData(), nullptr, 10); item_id > 0) {
      goods.item_id = item_id;
    }
    if (!ids.activity_id.isEmpty()) goods.activity_id = ids.activity_id;
    if ((goods.item_id != 0 && !goods.activity_id.isEmpty()) || !goods.me_code.isEmpty()) return;
  }
}

// Through the Alimama session: the best commission, then the shop's coupon.
bool LookUpWithAlimama(GoodsItem& goods) {
  QList<CommissionCampaign> campaigns;
  bool from_cache = false;
  if (FindHighestCommission(goods.item_id, goods, campaigns, from_cache) != kAlimamaOk) return false;
  if (!goods.me_code.isEmpty()) return true;
  goods.coupon_url = FormatString(u"https://%s/shop/coupon.htm?sellerId=%lld&activityId=%s",
                                  CurrentEndpoints().mobile_shop_host, goods.seller_id, goods.activity_id);
  if (CurrentConfig().check_coupon) {
    if (CheckCouponByActivity(goods.item_id, goods.activity_id, CouponFieldsOf(goods)) != kAlimamaOk) return false;
    goods.price_discount = goods.price_original - goods.coupon_fee;
  }
  return true;
}

// Through the cloud service: the item's data, then its coupon however the
// links name it; the coupon lookups do not fail the parse.
bool LookUpWithCloud(GoodsItem& goods) {
  QList<CommissionCampaign> campaigns;
  if (GetItemInfoH5(goods.item_id, goods, campaigns) != kAlimamaOk &&
      GetItemInfo(goods.item_id, goods).code != CloudResult::kOk) {
    return false;
  }
  if (!goods.me_code.isEmpty()) {
    static_cast<void>(LookupCouponByMe(goods, goods.me_code));
  } else if (!goods.activity_id.isEmpty()) {
    static_cast<void>(LookupCouponByActivity(goods.item_id, goods, goods.activity_id));
  } else {
    const AppConfig config = CurrentConfig();
    const QString pid = config.wx_default_pid.isEmpty() ? config.qq_default_pid : config.wx_default_pid;
    QString coupon_click_url;
    if (GetPrivilege(goods.item_id, pid, coupon_click_url, goods.campaign.commission_rate).code == CloudResult::kOk) {
      static_cast<void>(LookupCouponByMe(goods, GetUrlParam(coupon_click_url, u"e")));
    }
  }
  goods.price_discount = goods.price_original - goods.coupon_fee;
  return true;
}

}  // namespace

void ConnectPromotionTextParser(GoodsManager& manager) {
  manager.SetTextParser([](const QString& text, GoodsItem& goods) { return ParsePromotionText(text, true, goods); });
}

bool ParsePromotionText(const QString& text, bool match_title, GoodsItem& goods) {
  FindIds(CandidateLinks(text), goods);
  if (goods.me_code.isEmpty() && goods.item_id == 0) return false;
  switch (CurrentAccount().privilege_mode) {
    case PrivilegeMode::kOldInterface:
      if (!LookUpWithAlimama(goods)) return false;
      break;
    case PrivilegeMode::kNewInterface:
    case PrivilegeMode::kNewThenOld:
      if (!LookUpWithCloud(goods)) return false;
      break;
    case PrivilegeMode::kNone:
      break;
  }
  if (match_title) ExtractTitle(text, goods.title);
  ExtractIntro(text, goods.desc);
  return true;
}

}  // namespace prunko
