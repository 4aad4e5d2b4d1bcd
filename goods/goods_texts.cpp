/*
 * Turns a goods item into the texts of its goods-list row and of the detail box. GoodsRow sets
 * only the number column and leaves the rest to RefillGoodsRow, so a row can be refreshed without
 * being renumbered.
 */
#include "goods/goods_texts.h"

#include "core/format.h"

namespace prunko {
namespace {

QString ShopTypeText(const GoodsItem& goods) {
  // Any value other than kTaobao reads as 天猫.
  return goods.is_tmall == GoodsItem::kTaobao ? QStringLiteral("淘宝") : QStringLiteral("天猫");
}

}  // namespace

QString GoodsRowNumber(int position) { return FormatString(u" %d", position); }

GoodsRowTexts GoodsRow(const GoodsItem& goods, int position) {
  GoodsRowTexts row;
  row[kNumberColumn] = GoodsRowNumber(position);
  RefillGoodsRow(row, goods);
  return row;
}

void RefillGoodsRow(GoodsRowTexts& row, const GoodsItem& goods) {
  row[kShopTypeColumn] = ShopTypeText(goods);
  row[kTitleColumn] = goods.title;
  // The rate is truncated to an int before formatting: 12.7 shows as "12 %".
  row[kCommissionColumn] = FormatString(u"%d %%", static_cast<int>(goods.campaign.commission_rate));
  row[kSalesColumn] = FormatString(u"%ld", goods.sales);
  row[kPriceColumn] =
      goods.price_discount < 0 ? QStringLiteral("暂未获取") : FormatString(u"%.1f", goods.price_discount);
  row[kSendStatusColumn] = goods.send_status_text;
}

QString PoolCountText(qsizetype count) { return FormatString(u"我已选的商品（%d 个）", count); }

GoodsDetailTexts DetailTexts(const GoodsItem& goods) {
  GoodsDetailTexts texts;
  texts.shop = FormatString(u"%s店铺 -  %s", ShopTypeText(goods), goods.shop_name);
  texts.price = FormatString(u"佣金%.1f%%   券后价%.1f元   原价%.1f元   销量%ld", goods.campaign.commission_rate,
                             goods.price_discount, goods.price_original, goods.sales);
  // Only exactly -1 gives the placeholder text; any other price, negative ones included, shows the
  // coupon figures.
  texts.coupon = goods.price_discount == -1
                     ? QStringLiteral("暂未提取优惠券数据，发送时会自动提取")
                     : FormatString(u"优惠券%.1f元   剩余%d张   %s过期", goods.coupon_fee, goods.coupon_surplus,
                                    goods.coupon_expire);
  texts.send_status = goods.send_status_text;
  return texts;
}

}  // namespace prunko
