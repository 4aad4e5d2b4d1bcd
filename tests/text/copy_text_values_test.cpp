// The parts of the copy text that take no request: the item's placeholders,
// the prices, the landing links and the cache.

#include <gtest/gtest.h>

#include "support/process_state.h"
#include "support/test_support.h"
#include "text/copy_text.h"

namespace prunko {
namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

// A Tmall item with a 20 coupon usable from 59 on a 59.9 price and no discount price, so its price
// after the coupon is computed: 59.9 - 20 = 39.9.
GoodsItem Item() {
  GoodsItem g;
  g.item_id = 560100000000;
  g.title = U("夏季新款纯棉短袖T恤");
  g.desc = U("精选好物，品质保证");
  g.shop_name = U("优品生活馆");
  g.is_tmall = GoodsItem::kTmall;
  g.price_original = 59.9f;
  g.price_discount = 0;
  g.coupon_fee = 20;
  g.coupon_start_fee = 59;
  g.sales = 1234;
  g.post_free = 1;
  g.coupon_surplus = 800;
  g.coupon_expire = "2027-01-10";
  g.campaign.commission_rate = 20.5f;
  return g;
}

TEST(CopyTextValues, PriceTextDropsAZeroDecimal) {
  const struct {
    double value;
    const char* text;
  } cases[] = {{12.0, "12"},  {29.96, "30"},    {9.9f, "9.9"},     {0, "0"},
               {-3.04, "-3"}, {100.04f, "100"}, {100.05f, "100.1"}};
  for (const auto& c : cases) EXPECT_EQ(PriceText(c.value), U(c.text)) << c.value;
}

// A discount price above the original is ignored and the coupon comes off the original; a coupon
// above the price leaves the price. A threshold above the price gives a sentence naming the
// threshold and the coupon, both cut to whole numbers (99.9 to 99, 20.9 to 20), while a threshold
// equal to the price (59) still gives 59 - 20 = 39.
TEST(CopyTextValues, PriceAfterTheCoupon) {
  const struct {
    float original, discount, coupon, threshold;
    const char* text;
  } cases[] = {
      {50, 0, 10, 0, "40"},   // no discount price yet: the coupon off
      {8, 0, 10, 0, "8"},     // a coupon above the price: the price
      {50, 60, 10, 0, "40"},  // a discount price above the price: computed again
      {50, 35.5f, 10, 0, "35.5"},
      {59, 0, 20, 99, "满99元后可用优惠券立减20"},        // the threshold above the price
      {59, 0, 20.9f, 99.9f, "满99元后可用优惠券立减20"},  // whole numbers, toward zero
      {59, 0, 20, 59, "39"},
  };
  for (const auto& c : cases) {
    GoodsItem g;
    g.price_original = c.original;
    g.price_discount = c.discount;
    g.coupon_fee = c.coupon;
    g.coupon_start_fee = c.threshold;
    EXPECT_EQ(AfterCouponText(g), U(c.text)) << c.original << " " << c.discount;
  }
}

// An unknown placeholder such as {未知} stays as written and a repeated one is filled each time; the
// commission rate prints with two decimals, the coupon threshold and amount with one.
TEST(CopyTextValues, ItemPlaceholdersOfEveryKind) {
  QString text =
      U("{短标题}|{介绍}|{店铺名称}|{店铺类型}|{原价}|{券后价}|{销量}|{包邮}|{佣金比例}|{券满}|{券额}|"
        "{优惠券剩余数量}|{优惠券有效限期}|{未知}|{短标题}");
  FillItemPlaceholders(text, Item());
  EXPECT_EQ(text, U("夏季新款纯棉短袖T恤|精选好物，品质保证|优品生活馆|天猫|59.9|39.9|1234|包邮|20.50|59.0|20.0|"
                    "800|2027-01-10|{未知}|夏季新款纯棉短袖T恤"));
  // An empty description is replaced by a fixed sentence, and no free post leaves its field empty.
  GoodsItem other = Item();
  other.desc.clear();
  other.is_tmall = GoodsItem::kTaobao;
  other.post_free = 0;
  other.campaign.commission_rate = 10;
  QString second = U("{介绍}|{店铺类型}|{包邮}|{佣金比例}");
  FillItemPlaceholders(second, other);
  EXPECT_EQ(second, U("数量有限，赶快抢购吧！|淘宝||10.00"));
  other.is_tmall = 0;  // anything but 1 is Tmall
  QString third = U("{店铺类型}");
  FillItemPlaceholders(third, other);
  EXPECT_EQ(third, U("天猫"));
}

// ScopedProcessState puts the endpoints back afterwards.
TEST(CopyTextValues, LandingLinks) {
  test::ScopedProcessState state;
  Endpoints e = DefaultEndpoints();
  e.coupon_landing_host = "uland.taobao.test";
  SetEndpoints(e);
  const QString src = "vmr_vmrwz";
  // General campaigns add the PID and dx=1, marketing plans mt=1 and no PID, Queqiao the PID
  // alone; in every case here src comes last.
  EXPECT_EQ(ActivityLandingUrl("a7", 5, CommissionCampaign::kGeneral, "mm_1_2_3", src),
            "https://uland.taobao.test/coupon/edetail?activityId=a7&itemId=5&pid=mm_1_2_3&dx=1&src=vmr_vmrwz");
  EXPECT_EQ(ActivityLandingUrl("a7", 5, CommissionCampaign::kMarketingPlan, "", src),
            "https://uland.taobao.test/coupon/edetail?activityId=a7&itemId=5&mt=1&src=vmr_vmrwz");
  EXPECT_EQ(ActivityLandingUrl("a7", 5, CommissionCampaign::kQueqiao, "mm_1_2_3", src),
            "https://uland.taobao.test/coupon/edetail?activityId=a7&itemId=5&pid=mm_1_2_3&src=vmr_vmrwz");
  // The me code goes in as given, already percent-encoded, and is not encoded again.
  EXPECT_EQ(MeLandingUrl("Ab%3D%3D", "mm_1_2_3", src),
            "https://uland.taobao.test/coupon/edetail?me=Ab%3D%3D&pid=mm_1_2_3&src=vmr_vmrwz");
  EXPECT_EQ(PrivilegeLandingUrl("https://uland.taobao.test/coupon/edetail?e=x", "a7", "mm_1_2_3", src),
            "https://uland.taobao.test/coupon/edetail?e=x&activityId=a7&pid=mm_1_2_3&src=vmr_vmrwz");
  // With an empty activity and PID, only src is added after the link's own query.
  EXPECT_EQ(PrivilegeLandingUrl("https://s.test/p?e=x", "", "", src), "https://s.test/p?e=x&src=vmr_vmrwz");
}

TEST(CopyTextCache, TheFirstEntryWinsAndEveryPartOfTheKeyCounts) {
  CopyTextCache cache;
  // Add keeps the first text for a key, so "second" never replaces "first".
  cache.Add({ChatKind::kWeChat, "mm_1_2_3", 5, "a7", "first"});
  cache.Add({ChatKind::kWeChat, "mm_1_2_3", 5, "a7", "second"});
  ASSERT_NE(cache.Find(ChatKind::kWeChat, "mm_1_2_3", 5, "a7"), nullptr);
  EXPECT_EQ(*cache.Find(ChatKind::kWeChat, "mm_1_2_3", 5, "a7"), "first");
  EXPECT_EQ(cache.Find(ChatKind::kQq, "mm_1_2_3", 5, "a7"), nullptr);
  EXPECT_EQ(cache.Find(ChatKind::kWeChat, "mm_1_2_4", 5, "a7"), nullptr);
  EXPECT_EQ(cache.Find(ChatKind::kWeChat, "mm_1_2_3", 6, "a7"), nullptr);
  EXPECT_EQ(cache.Find(ChatKind::kWeChat, "mm_1_2_3", 5, ""), nullptr);
  // Parts that run together differently are different keys.
  cache.Add({ChatKind::kWeChat, "mm_1", 23, "", "joined"});
  // "mm_1" with 23 and "mm_12" with 3 would both read mm_123 if the parts were just joined; the
  // cache must keep them apart.
  EXPECT_EQ(cache.Find(ChatKind::kWeChat, "mm_12", 3, ""), nullptr);
}

}  // namespace
}  // namespace prunko
