/*
 * Builds the copy text for one item and one chat. RenderCopyText first asks the caller's
 * CopyTextCache. On a miss it may ask the cloud for the highest commission, picks the WeChat or QQ
 * template and fills the item placeholders. It then builds one long link and derives the short
 * links and the Tao password from it. Finally it stores the text in the cache and, for a named
 * WeChat chat, reports the promotion. Most service calls have their status cast away, and whatever
 * they left in their out-parameters, possibly empty, goes into the text.
 */
#include "text/copy_text.h"

#include "alimama/link_conversion.h"
#include "cloud/account_session.h"
#include "cloud/commission_api.h"
#include "cloud/short_link.h"
#include "core/app_config.h"
#include "core/format.h"
#include "core/log_sink.h"
#include "core/string_util.h"
#include "net/endpoints.h"

namespace prunko {
namespace {

constexpr char16_t kFallbackIntro[] = u"数量有限，赶快抢购吧！";
constexpr char16_t kSourceTag[] = u"vmr_vmrwz";

// Replaces `placeholder` with what `value` computes, only when the text
// holds it.
template <typename Value>
void Fill(QString& text, const char16_t* placeholder, Value value) {
  // `value` runs only after the placeholder is found, so a template without e.g. "{券后价}" costs no
  // price computation.
  if (text.contains(QStringView(placeholder))) ReplaceAll(text, placeholder, value());
}

bool Holds(const QString& text, const char16_t* placeholder) { return text.contains(QStringView(placeholder)); }

// The landing host's page for a coupon, before its query.
QString LandingPage() {
  // The page ends in "?", so each caller appends its first parameter without "&" and every later
  // one with "&".
  return QStringLiteral("https://") + CurrentEndpoints().coupon_landing_host + QStringLiteral("/coupon/edetail?");
}

QString WithPidAndSource(QString link, const QString& pid, const QString& source) {
  // The pid is added only when non-empty and the source always goes last, e.g. "…edetail?me=X"
  // with pid "p1" becomes "…edetail?me=X&pid=p1&src=" plus the source.
  if (!pid.isEmpty()) link += QStringLiteral("&pid=") + pid;
  return link + QStringLiteral("&src=") + source;
}

// The long link: from the privilege link, the me code or the activity, and
// for an item with none of them the publisher's own affiliate link, whose
// Tao password goes out at once.
QString LongLink(const GoodsItem& goods, const QString& privilege_link, const QString& pid, QString& tao_password) {
  const QString source = QString::fromUtf16(kSourceTag);
  // A privilege link wins over a me code, which wins over an activity, so an item with all three
  // gets the privilege landing.
  if (!privilege_link.isEmpty()) return PrivilegeLandingUrl(privilege_link, goods.activity_id, pid, source);
  if (!goods.me_code.isEmpty()) return MeLandingUrl(goods.me_code, pid, source);
  if (!goods.activity_id.isEmpty()) {
    return ActivityLandingUrl(goods.activity_id, goods.item_id, goods.campaign.type, pid, source);
  }
  QString short_link;
  // This fallback is the only path that may fill `tao_password` from inside LongLink. It returns
  // whatever the call left in `short_link`, which may be empty.
  static_cast<void>(GetAuctionCode(goods.item_id, pid, tao_password, short_link));
  return short_link;
}

QString MicroblogShortLink(const QString& long_link) {
  QString short_link;
  static_cast<void>(ShortenUrl(long_link, short_link));
  return short_link;
}

// "{二合一短链接}": the maker's short link for WeChat, Taobao's combined one
// for QQ, then the microblog's, then Taobao's.
QString ShortLink(ChatKind chat_kind, const GoodsItem& goods, const QString& long_link) {
  QString link;
  if (chat_kind == ChatKind::kWeChat) {
    static_cast<void>(
        MakeShortLink(long_link, goods.title, goods.pic_url, goods.price_original, goods.coupon_fee, link));
  } else {
    link = GetComboShortUrl(long_link);
  }
  // WeChat falls back to the microblog link and then Taobao's combined link. QQ tries the combined
  // link a second time after the microblog one.
  if (link.isEmpty()) link = MicroblogShortLink(long_link);
  if (link.isEmpty()) link = GetComboShortUrl(long_link);
  return link;
}

// The Tao password, through three services in turn until one answers with
// a "￥"; a service that fails leaves what the one before gave.
QString TaoPassword(const GoodsItem& goods, const QString& pid, const QString& long_link, const QString& last_short) {
  const AppConfig config = CurrentConfig();
  QString link = long_link;
  // With protect_tkl the password is made from the latest short link rather than the long link. A
  // link not containing "." plus the Taobao root domain is replaced by Taobao's combined short
  // link. A result without "http" falls back to the long link.
  if (config.protect_tkl) {
    link = last_short;
    // A link on a Taobao host, else Taobao's own short link.
    if (link.isEmpty() || !link.contains(u'.' + CurrentEndpoints().taobao_root_domain)) {
      link = GetComboShortUrl(long_link);
    }
    if (!link.contains(u"http")) link = long_link;
  }
  const QString prompt = config.tkl_text.isEmpty() ? goods.title : config.tkl_text;
  LogPrint(u"调用收费API生成淘口令");
  QString password = GetTkl(link, prompt, goods.pic_url);
  // An answer without "￥" counts as a failure as much as an empty one does, so the next service is
  // tried.
  if (password.isEmpty() || !password.contains(u"￥")) {
    LogPrint(u"调用转链生成淘口令");
    QString short_link;
    // Only `password` is kept from this conversion; the short link it also returns is discarded.
    static_cast<void>(UrlTransForOfficial(pid, link, password, short_link));
  }
  if (password.isEmpty() || !password.contains(u"￥")) {
    LogPrint(u"调用生成数字淘口令");
    static_cast<void>(CreateTaoPassword(link, prompt, goods.pic_url, password));
  }
  return password;
}

void Report(const GoodsItem& goods, const QString& pid, const QString& chat_name, const QString& long_link,
            const QString& tao_password) {
  PromotionReport report;
  report.pid = pid;
  report.medium_type = QStringLiteral("微信群");
  report.medium_name = chat_name;
  report.medium_id = -1;
  report.member_num = -1;
  report.item_id = goods.item_id;
  report.origin_url = goods.item_url;
  report.coupon_url = goods.coupon_url;
  report.tbk_url = long_link;
  report.item_title = goods.title;
  // Title and introduction are joined with no separator.
  report.item_description = goods.title + goods.desc;
  report.tb_command = tao_password;
  ReportPromotion(report);
  LogPrint(u"生成Tbk数据完成");
}

}  // namespace

QString CopyTextCache::Key(ChatKind chat_kind, const QString& pid, qint64 item_id, const QString& activity_id) {
  // Unit separators keep the parts apart whatever they hold.
  return QString::number(static_cast<int>(chat_kind)) + u'\x1f' + pid + u'\x1f' + QString::number(item_id) + u'\x1f' +
         activity_id;
}

const QString* CopyTextCache::Find(ChatKind chat_kind, const QString& pid, qint64 item_id,
                                   const QString& activity_id) const {
  const auto it = first_.constFind(Key(chat_kind, pid, item_id, activity_id));
  // The pointer points into entries_, so an Add that makes the vector grow invalidates it.
  return it == first_.constEnd() ? nullptr : &entries_[*it].text;
}

void CopyTextCache::Add(CopyTextCacheEntry entry) {
  const QString key = Key(entry.chat_kind, entry.pid, entry.item_id, entry.activity_id);
  // Only the first entry's index is recorded. A later entry with the same key is still stored and
  // counted by size() but never found.
  if (!first_.contains(key)) first_.insert(key, entries_.size());
  entries_.push_back(std::move(entry));
}

QString PriceText(double value) {
  QString text = FormatString(u"%.1f", value);
  if (text.endsWith(u".0")) text.chop(2);
  return text;
}

QString AfterCouponText(const GoodsItem& g) {
  const float original = g.price_original;
  float price = g.price_discount;
  // A discount price that is not above zero or exceeds the original is distrusted. Example:
  // original 50, discount 0, coupon 10 gives 40. With a coupon of 60 the result would be -10, so
  // the original 50 is used.
  if (price <= 0 || price > original) {
    price = original - g.coupon_fee;
    if (price <= 0 || price > original) price = original;
  }
  // A threshold above the original price replaces the price with the threshold text, both numbers
  // truncated: 99.9 and 20.5 give "满99元后可用优惠券立减20".
  if (g.coupon_start_fee > original) {
    return FormatString(u"满%d元后可用优惠券立减%d", static_cast<int>(g.coupon_start_fee),
                        static_cast<int>(g.coupon_fee));
  }
  return PriceText(price);
}

void FillItemPlaceholders(QString& text, const GoodsItem& g) {
  Fill(text, u"{短标题}", [&] { return g.title; });
  Fill(text, u"{介绍}", [&] { return g.desc.isEmpty() ? QString::fromUtf16(kFallbackIntro) : g.desc; });
  Fill(text, u"{店铺名称}", [&] { return g.shop_name; });
  Fill(text, u"{店铺类型}",
       [&] { return g.is_tmall == GoodsItem::kTaobao ? QStringLiteral("淘宝") : QStringLiteral("天猫"); });
  Fill(text, u"{原价}", [&] { return PriceText(g.price_original); });
  Fill(text, u"{券后价}", [&] { return AfterCouponText(g); });
  Fill(text, u"{销量}", [&] { return FormatString(u"%d", g.sales); });
  Fill(text, u"{包邮}", [&] { return g.post_free ? QStringLiteral("包邮") : QString(); });
  Fill(text, u"{佣金比例}", [&] { return FormatString(u"%.2f", g.campaign.commission_rate); });
  Fill(text, u"{券满}", [&] { return FormatString(u"%.1f", g.coupon_start_fee); });
  Fill(text, u"{券额}", [&] { return FormatString(u"%.1f", g.coupon_fee); });
  Fill(text, u"{优惠券剩余数量}", [&] { return FormatString(u"%d", g.coupon_surplus); });
  Fill(text, u"{优惠券有效限期}", [&] { return g.coupon_expire; });
}

QString ActivityLandingUrl(const QString& activity_id, qint64 item_id, int campaign_type, const QString& pid,
                           const QString& source) {
  // The activity and item go in unescaped.
  QString link = LandingPage() + FormatString(u"activityId=%s&itemId=%lld", activity_id, item_id);
  if (!pid.isEmpty()) link += QStringLiteral("&pid=") + pid;
  // General and directed campaigns add "&dx=1", marketing plans "&mt=1", and any other type adds
  // neither. Example: a marketing plan with pid "p" ends "…&pid=p&mt=1&src=" plus the source.
  if (campaign_type == CommissionCampaign::kGeneral || campaign_type == CommissionCampaign::kDirected) {
    link += QStringLiteral("&dx=1");
  } else if (campaign_type == CommissionCampaign::kMarketingPlan) {
    link += QStringLiteral("&mt=1");
  }
  return link + QStringLiteral("&src=") + source;
}

QString MeLandingUrl(const QString& me_code, const QString& pid, const QString& source) {
  return WithPidAndSource(LandingPage() + QStringLiteral("me=") + me_code, pid, source);
}

QString PrivilegeLandingUrl(const QString& privilege_link, const QString& activity_id, const QString& pid,
                            const QString& source) {
  QString link = privilege_link;
  // The activity is joined with "&", so it reads as one more parameter only when privilege_link
  // already carries a query.
  if (!activity_id.isEmpty()) link = FormatString(u"%s&activityId=%s", privilege_link, activity_id);
  return WithPidAndSource(link, pid, source);
}

bool RenderCopyText(CopyTextCache& cache, ChatKind chat_kind, const QString& pid, const QString& chat_name,
                    GoodsItem goods, QString& text, QString& tao_password) {
  // A hit returns before any request, with text rendered from the template that applied when it
  // was cached.
  if (const QString* cached = cache.Find(chat_kind, pid, goods.item_id, goods.activity_id)) {
    text = *cached;
    return true;
  }

  // The highest commission through the cloud, and its coupon link.
  QString privilege_link;
  const PrivilegeMode mode = CurrentAccount().privilege_mode;
  // Under kNewInterface a refusal fails the render. Under kNewThenOld it drops the privilege link
  // and continues with the item's own links. Any other mode skips the cloud.
  if (mode == PrivilegeMode::kNewInterface || mode == PrivilegeMode::kNewThenOld) {
    LogPrint(u"开始申请高佣金,PID:%s", pid);
    float rate = 0;
    const CloudResult privilege = GetPrivilege(goods.item_id, pid, privilege_link, rate);
    if (privilege.code == CloudResult::kOk) {
      // This changes only this by-value copy, and it runs before FillItemPlaceholders, so "{佣金比例}"
      // shows the cloud's rate.
      goods.campaign.commission_rate = rate;
    } else if (mode == PrivilegeMode::kNewInterface) {
      LogPrint(u"发送失败:%s", privilege.message);
      return false;
    } else {
      privilege_link.clear();
    }
  }

  LogPrint(u"开始转链生成文案，PID：%s", pid);
  const AppConfig config = CurrentConfig();
  QString copy = chat_kind == ChatKind::kWeChat ? config.wx_template : config.qq_template;
  FillItemPlaceholders(copy, goods);

  // This may already set `tao_password` for an item that has no privilege link, me code or
  // activity.
  const QString long_link = LongLink(goods, privilege_link, pid, tao_password);
  Fill(copy, u"{二合一长链接}", [&] { return long_link; });

  // This holds the last short link made, in the order short link, microblog, Taobao combined. The
  // Tao password comes after all three so it can use it.
  QString last_short;
  if (Holds(copy, u"{二合一短链接}")) {
    last_short = ShortLink(chat_kind, goods, long_link);
    ReplaceAll(copy, u"{二合一短链接}", last_short);
    LogPrint(u"Velmorind短链接：%s", last_short);
  }
  if (Holds(copy, u"{二合一微博短链接}")) {
    last_short = MicroblogShortLink(long_link);
    ReplaceAll(copy, u"{二合一微博短链接}", last_short);
    LogPrint(u"微博短链接：%s", last_short);
  }
  if (Holds(copy, u"{二合一淘点金短链接}")) {
    last_short = GetComboShortUrl(long_link);
    ReplaceAll(copy, u"{二合一淘点金短链接}", last_short);
    LogPrint(u"淘点金短链接：%s", last_short);
  }
  if (Holds(copy, u"{二合一淘口令}")) {
    tao_password = TaoPassword(goods, pid, long_link, last_short);
    LogPrint(u"淘口令：%s", tao_password);
    ReplaceAll(copy, u"{二合一淘口令}", tao_password);
  }

  // Text with empty links left by failed services is cached too, and is returned as it is on later
  // calls.
  cache.Add({chat_kind, pid, goods.item_id, goods.activity_id, copy});
  text = copy;
  LogPrint(u"文案生成完成");
  // The report is made after caching, with whatever `tao_password` holds by now: from LongLink,
  // from TaoPassword, or as the caller passed it.
  if (!chat_name.isEmpty() && chat_kind == ChatKind::kWeChat) Report(goods, pid, chat_name, long_link, tao_password);
  return true;
}

}  // namespace prunko
