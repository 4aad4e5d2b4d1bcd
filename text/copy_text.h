#pragma once

#include <QHash>
#include <QString>

#include <vector>

#include "core/chat_kind.h"
#include "goods/goods_item.h"

namespace prunko {

// Every placeholder a template may hold, as the settings page lists them
// (lines ended by CR).
inline constexpr char16_t kTemplateTags[] =
    u"{短标题} {介绍} {店铺名称} {店铺类型} {原价} {券后价} {销量} {包邮} {佣金比例} \r"
    u"{券满} {券额} {优惠券剩余数量} {优惠券有效限期} \r"
    u"{二合一长链接} {二合一短链接} {二合一微博短链接} {二合一淘点金短链接} {二合一淘口令}";

// One rendering, remembered.
struct CopyTextCacheEntry {
  ChatKind chat_kind = ChatKind::kWeChat;
  QString pid;
  qint64 item_id = 0;
  QString activity_id;
  QString text;
};

// The renderings one owner (the send panel, the tools panel) has made, so
// that an item rendered again for the same chat kind and PID costs no
// request. Entries are only added; the first of a kind wins and is never
// replaced, not even after the template changed. Used by one thread at a
// time.
class CopyTextCache {
 public:
  // The text of the first entry for these, or null.
  const QString* Find(ChatKind chat_kind, const QString& pid, qint64 item_id, const QString& activity_id) const;
  void Add(CopyTextCacheEntry entry);
  size_t size() const { return entries_.size(); }

 private:
  static QString Key(ChatKind chat_kind, const QString& pid, qint64 item_id, const QString& activity_id);

  std::vector<CopyTextCacheEntry> entries_;
  QHash<QString, size_t> first_;  // by Key
};

// Renders the copy text of `goods` for a chat of `chat_kind` with the promotion position `pid`: the template's
// placeholders filled, the user's own links, short links and Tao password obtained for it, the promotion reported for a
// named WeChat chat. False only when the cloud refuses the highest commission under privilege_mode 2. A rendering found
// in the cache makes no request and leaves `tao_password` as it was.
bool RenderCopyText(CopyTextCache& cache, ChatKind chat_kind, const QString& pid, const QString& chat_name,
                    GoodsItem goods, QString& text, QString& tao_password);

// The item placeholders ("{短标题}" to "{优惠券有效限期}") of `text` filled.
void FillItemPlaceholders(QString& text, const GoodsItem& goods);
// "%.1f", without ".0" when the decimal is zero: 12.0 gives 12, 29.96 gives 30.
QString PriceText(double value);
// "{券后价}": the price after the coupon, or the coupon's threshold text when
// the threshold is above the price.
QString AfterCouponText(const GoodsItem& goods);

// The coupon landing links every long link is one of; values inserted as
// they are.
QString ActivityLandingUrl(const QString& activity_id, qint64 item_id, int campaign_type, const QString& pid,
                           const QString& source);
QString MeLandingUrl(const QString& me_code, const QString& pid, const QString& source);
QString PrivilegeLandingUrl(const QString& privilege_link, const QString& activity_id, const QString& pid,
                            const QString& source);

}  // namespace prunko
