#pragma once

#include <QList>
#include <QString>

#include "goods/goods_item.h"

namespace prunko::test {

// `count` goods items filled as the feeds fill them, each with its own ids,
// links and sales, for benchmarks at the pool's full size. The pictures are
// on the stand-ins' picture host, which answers at once (404 for these).
inline QList<GoodsItem> SampleGoods(int count, qint64 first_item_id = 560000000000) {
  QList<GoodsItem> pool;
  pool.reserve(count);
  for (int i = 0; i < count; ++i) {
    GoodsItem g;
    g.item_id = first_item_id + i;
    g.activity_id = QStringLiteral("a%1b").arg(g.item_id);
    g.title = QString::fromUtf8("夏季新款纯棉短袖T恤男宽松百搭 %1").arg(i);
    g.desc = QString::fromUtf8("透气舒适，多色可选，拍下立减，限时优惠，买到就是赚到");
    g.pic_url = QStringLiteral("http://img.velmorind.test/bao/%1.jpg").arg(g.item_id);
    g.item_url = QStringLiteral("https://item.taobao.com/item.htm?id=%1").arg(g.item_id);
    g.coupon_url =
        QStringLiteral("https://uland.taobao.com/coupon/edetail?activityId=%1&itemId=%2").arg(g.activity_id).arg(g.item_id);
    g.is_tmall = i % 2 ? GoodsItem::kTmall : GoodsItem::kTaobao;
    g.shop_name = QString::fromUtf8("某某旗舰店");
    g.price_original = 59.9f;
    g.price_discount = 39.9f;
    g.sales = 300 + i * 37 % 9700;
    g.coupon_fee = 20;
    g.coupon_expire = QStringLiteral("2018-01-31");
    g.campaign.commission_rate = 20.5f;
    pool.append(g);
  }
  return pool;
}

}  // namespace prunko::test
