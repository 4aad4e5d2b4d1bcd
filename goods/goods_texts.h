#pragma once

#include <QString>

#include <array>

#include "goods/goods_item.h"

namespace prunko {

// The goods store's texts of a goods item.

// The goods list's columns: 序号 类型 商品名 佣金 销量 券后价 发送状态.
enum GoodsColumn {
  kNumberColumn,
  kShopTypeColumn,
  kTitleColumn,
  kCommissionColumn,
  kSalesColumn,
  kPriceColumn,
  kSendStatusColumn,
  kGoodsColumns
};
using GoodsRowTexts = std::array<QString, kGoodsColumns>;

// Column 0: " %d" with the row's position when it was made.
QString GoodsRowNumber(int position);
// What column 0 becomes once the send engine changed the item's status.
inline constexpr char16_t kStatusRepaintedMark[] = u" ○";
// The row of an item made at `position`: every column.
GoodsRowTexts GoodsRow(const GoodsItem& goods, int position);
// Columns 1 to 6 filled again from the item (column 0 kept).
void RefillGoodsRow(GoodsRowTexts& row, const GoodsItem& goods);

// "我已选的商品（%d 个）".
QString PoolCountText(qsizetype count);

// The detail box's labels.
struct GoodsDetailTexts {
  QString shop;
  QString price;
  QString coupon;
  QString send_status;
};
GoodsDetailTexts DetailTexts(const GoodsItem& goods);

}  // namespace prunko
