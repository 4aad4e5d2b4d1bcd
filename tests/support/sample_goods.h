#pragma once

#include <QList>
#include <QString>

#include <iterator>

#include "goods/goods_item.h"

namespace prunko::test {

// Goods as the feeds bring them, in turn.
struct SampleKind {
  const char* title;
  const char* shop;
  float price;
  float coupon;
  float commission_rate;
};
inline constexpr SampleKind kSampleKinds[] = {
    {"夏季新款纯棉短袖T恤男宽松百搭", "棉语服饰旗舰店", 59.9f, 20, 20.5f},
    {"304不锈钢保温杯大容量男女学生", "小鹿家居旗舰店", 49.0f, 10, 30.0f},
    {"家用加厚珊瑚绒毛毯午睡盖毯", "暖冬家纺专营店", 89.0f, 30, 25.5f},
    {"懒人手机支架桌面床头通用款", "数码配件小铺", 19.9f, 5, 40.0f},
    {"儿童防晒衣冰丝薄款透气外套", "童趣童装旗舰店", 69.0f, 20, 18.0f},
    {"无线蓝牙耳机运动跑步入耳式", "声悦数码旗舰店", 129.0f, 50, 22.0f},
    {"洗脸巾一次性纯棉加厚抽取式", "柔肤生活馆", 29.9f, 10, 35.0f},
    {"厨房置物架落地多层收纳架", "好家收纳旗舰店", 79.0f, 25, 28.5f},
};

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
    const SampleKind& kind = kSampleKinds[i % std::size(kSampleKinds)];
    g.title = QString::fromUtf8(kind.title) + QStringLiteral(" %1").arg(i);
    g.desc = QString::fromUtf8("透气舒适，多色可选，拍下立减，限时优惠，买到就是赚到");
    g.pic_url = QStringLiteral("http://img.velmorind.test/bao/%1.jpg").arg(g.item_id);
    g.item_url = QStringLiteral("https://item.taobao.com/item.htm?id=%1").arg(g.item_id);
    g.coupon_url =
        QStringLiteral("https://uland.taobao.com/coupon/edetail?activityId=%1&itemId=%2").arg(g.activity_id).arg(g.item_id);
    g.is_tmall = i % 2 ? GoodsItem::kTmall : GoodsItem::kTaobao;
    g.shop_name = QString::fromUtf8(kind.shop);
    g.price_original = kind.price;
    g.price_discount = kind.price - kind.coupon;
    g.sales = 300 + i * 37 % 9700;
    g.coupon_fee = kind.coupon;
    g.coupon_expire = QStringLiteral("2018-01-31");
    g.campaign.commission_rate = kind.commission_rate;
    pool.append(g);
  }
  return pool;
}

}  // namespace prunko::test
