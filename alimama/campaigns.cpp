/*
 * Talks to the Alimama publisher host with the session cookie to list a shop's campaigns, find the
 * joined one, apply for and leave campaigns, and pick an item's best commission. Every public
 * request here is paced with PacingPause. Its reply goes to a reader that collects log lines, and
 * those lines are printed before the result is returned. ApplyHighestCommission chains
 * FindHighestCommission, which uses the item cache or runs SearchItem then GetShopCampaigns, with
 * ApplyCampaign or ExitCampaign depending on the chosen campaign's type.
 */
#include "alimama/campaigns.h"

#include "alimama/alimama_session.h"
#include "alimama/item_search.h"
#include "alimama/replies.h"
#include "cloud/item_cache.h"
#include "core/clock.h"
#include "core/format.h"
#include "core/log_sink.h"
#include "core/text_convert.h"
#include "core/url_util.h"
#include "net/endpoints.h"

namespace prunko {
namespace {

constexpr int kApplyAttempts = 3;

QString PubUrl(const QString& path_and_query) {
  return QStringLiteral("http://") + CurrentEndpoints().alimama_pub_host + path_and_query;
}

// A Get with the session; logs a transport failure as the campaign requests do.
bool SessionGet(const QString& url, HttpResponse& response) {
  // A failed Get with an empty error_text still returns false; it is just not logged.
  if (HttpClient().Get(url, AlimamaHomeReferer(), CurrentAlimamaSession().cookie, response)) return true;
  if (!response.error_text.isEmpty()) LogPrint(u"网络错误：%s", AnsiToWide(response.error_text));
  return false;
}

void ExitEarlierApplication(const CommissionCampaign& c) {
  LogPrint(u"已退出该店铺之前申请过的定向计划“%s”", c.name);
  static_cast<void>(ExitCampaign(c.application_id));  // the line above is said either way
}

}  // namespace

AlimamaResult GetShopCampaigns(qint64 seller_id, QList<CommissionCampaign>& campaigns) {
  HttpResponse r;
  if (!SessionGet(PubUrl(FormatString(u"/shopdetail/campaigns.json?oriMemberId=%lld&_input_charset=utf-8", seller_id)),
                  r)) {
    return kAlimamaNetworkError;
  }
  LogPrint(u"获取佣金计划列表完毕");
  // The pause comes before the reply is read, so it runs even when the reply turns out to be
  // unusable.
  PacingPause();
  QStringList log_lines;
  const AlimamaResult result = ReadShopCampaignsReply(r, campaigns, log_lines);
  PrintLogLines(log_lines);
  return result;
}

AlimamaResult GetJoinedCampaign(CommissionCampaign& joined, const QString& seller_nick) {
  HttpResponse r;
  const QString url = PubUrl(FormatString(
      u"/campaign/joinedCampaigns.json?toPage=1&perPageSize=40&nickname=%s&_tb_token_=%s&_input_charset=utf-8",
      UrlEncode(seller_nick), CurrentAlimamaSession().tbToken));
  if (!SessionGet(url, r)) return kAlimamaNetworkError;
  PacingPause();
  QStringList log_lines;
  const AlimamaResult result = ReadJoinedCampaignReply(r, joined, log_lines);
  PrintLogLines(log_lines);
  return result;
}

AlimamaResult ApplyCampaign(qint64 shop_keeper_id, qint64 campaign_id) {
  const QString token = CurrentAlimamaSession().tbToken;
  // The token and body are built once, so all three attempts send the same token even if the
  // session changes meanwhile.
  const QString body = FormatString(u"campId=%lld&keeperid=%lld&applyreason=%s&_tb_token_=%s", campaign_id,
                                    shop_keeper_id, kApplyReason, token);
  LogPrint(u"token:%s", token);
  // Example: busy, busy, ok pauses before each attempt, waits 15 s after each busy reply, and
  // returns ok. A network failure returns at once without a retry.
  for (int attempt = 0; attempt < kApplyAttempts; ++attempt) {
    PacingPause();
    HttpResponse r;
    if (!HttpClient().Post(PubUrl(QStringLiteral("/pubauc/applyForCommonCampaign.json")), body, AlimamaHomeReferer(),
                           CurrentAlimamaSession().cookie, r)) {
      return kAlimamaNetworkError;
    }
    QStringList log_lines;
    const AlimamaResult result = ReadApplyReply(r, log_lines);
    PrintLogLines(log_lines);
    if (result != kAlimamaBusy || attempt >= kApplyAttempts - 1) return result;
    LogPrint(u"阿里妈妈网络繁忙(%d)，15秒钟后再尝试申请", attempt);
    CurrentClock().Sleep(kBusyRetryWaitMs);
  }
  return kAlimamaBusy;
}

AlimamaResult ExitCampaign(qint64 application_id) {
  HttpResponse r;
  const QString body = FormatString(u"pubCampaignid=%lld&_tb_token_=%s", application_id, CurrentAlimamaSession().tbToken);
  if (!HttpClient().Post(PubUrl(QStringLiteral("/campaign/exitCampaign.json")), body, AlimamaHomeReferer(),
                         CurrentAlimamaSession().cookie, r)) {
    return kAlimamaNetworkError;
  }
  PacingPause();
  QStringList log_lines;
  const AlimamaResult result = ReadExitReply(r, log_lines);
  PrintLogLines(log_lines);
  return result;
}

AlimamaResult FindHighestCommission(qint64 item_id, GoodsItem& item, QList<CommissionCampaign>& campaigns,
                                    bool& from_cache) {
  from_cache = false;
  // A cached entry with no positive commission rate is ignored and the item is searched again, so
  // from_cache is true only when a usable rate was cached.
  if (QueryItemCache(item_id, item) == kItemCached && item.campaign.commission_rate > 0) {
    from_cache = true;
    return kAlimamaOk;
  }
  AlimamaResult r = SearchItem(item_id, item, campaigns);
  if (r != kAlimamaOk) return r;
  r = GetShopCampaigns(item.seller_id, campaigns);
  if (r != kAlimamaOk) {
    LogPrint(u"查询佣金计划列表失败，错误码:%d", r);
    return r;
  }
  CommissionCampaign best;
  // best starts default-built, and >= lets a later equal rate replace an earlier one: rates 5.0,
  // 8.0, 8.0 pick the third. If every offer needs audit, the item gets the default-built campaign.
  for (const CommissionCampaign& c : campaigns) {
    if (!c.need_audit && c.commission_rate >= best.commission_rate) best = c;
  }
  item.campaign = best;
  // The cache is updated even when no offer qualified.
  UpdateItemCache(item_id, item);
  return kAlimamaOk;
}

AlimamaResult ApplyHighestCommission(qint64 item_id, CommissionCampaign& campaign) {
  GoodsItem item;
  QList<CommissionCampaign> campaigns;
  bool from_cache = false;
  const AlimamaResult found = FindHighestCommission(item_id, item, campaigns, from_cache);
  if (found != kAlimamaOk) return found;
  campaign = item.campaign;
  LogPrint(from_cache ? u"成功获取佣金缓存：%s, %.1f %%" : u"成功获取佣金：%s, %.1f %%", campaign.name,
           campaign.commission_rate);
  switch (campaign.type) {
    case CommissionCampaign::kDirected: {
      // A nonzero application_id means the user has already applied, so no request is sent.
      if (campaign.application_id != 0) {
        LogPrint(u"该定向高佣金计划状态为：已申请，无需再次申请");
        return kAlimamaOk;
      }
      LogPrint(u"准备申请定向高佣金计划");
      const AlimamaResult applied = ApplyCampaign(campaign.shop_keeper_id, campaign.campaign_id);
      if (applied != kAlimamaOk) {
        LogPrint(u"申请定向佣金计划失败:%d", applied);
        return applied;
      }
      LogPrint(u"申请定向佣金计划成功！");
      return kAlimamaOk;
    }
    case CommissionCampaign::kGeneral:
      LogPrint(u"通用佣金无需申请");
      // On the cache path the campaign list was never filled, so the joined directed campaign is
      // looked up by the seller nick. Otherwise the freshly fetched list already carries the
      // earlier applications.
      if (from_cache) {
        CommissionCampaign joined;  // stays without an application when the lookup fails
        static_cast<void>(GetJoinedCampaign(joined, item.nickname));
        if (joined.application_id != 0) ExitEarlierApplication(joined);
      } else {
        for (const CommissionCampaign& c : campaigns) {
          if (c.application_id != 0) ExitEarlierApplication(c);
        }
      }
      return kAlimamaOk;
    case CommissionCampaign::kQueqiao:
      LogPrint(u"鹊桥佣金计划无需申请");
      return kAlimamaOk;
    case CommissionCampaign::kMarketingPlan:
      LogPrint(u"营销计划佣金计划无需申请");
      return kAlimamaOk;
    // Any other type ends as Rejected.
    default:
      LogPrint(u"没有获取到最高佣金");
      return kAlimamaRejected;
  }
}

}  // namespace prunko
