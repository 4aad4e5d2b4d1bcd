#include <algorithm>

#include "alimama/coupon_lookup.h"
#include "alimama/item_search.h"
#include "alimama_fixture.h"

namespace prunko {
namespace {

using sandbox::AlimamaStandIn;

using test::Seeded;

class CouponAndSearch : public test::AlimamaFixture {
 protected:
  void SetUp() override {
    AlimamaFixture::SetUp();
    UseLoggedInCookie();
  }
  void LandingAnswers(const std::string& body) {
    server_.Handle(AlimamaStandIn::kCouponLandingHost, "GET", "/cp/coupon", sandbox::Reply(200, body, "application/json"));
  }
};

TEST_F(CouponAndSearch, FullLookupFillsItemAndCoupon) {
  const sandbox::SeedGoods& s = Seeded(0);
  GoodsItem g;
  g.coupon_surplus = 37;
  // The surplus is preset to 37 so the test can show the full lookup keeps it while coupons
  // remain.
  ASSERT_EQ(LookupCouponByActivity(s.item_id, g, QString::fromStdString(s.activity_id)), kAlimamaOk);
  EXPECT_EQ(g.item_id, s.item_id);
  EXPECT_EQ(g.title, QString::fromStdString(s.title));
  EXPECT_EQ(g.shop_name, QString::fromStdString(s.shop_name));
  EXPECT_EQ(g.is_tmall, GoodsItem::kTmall);
  EXPECT_EQ(g.post_free, 1);
  EXPECT_EQ(g.sales, s.sales);
  EXPECT_FLOAT_EQ(g.price_original, static_cast<float>(s.price));
  EXPECT_FLOAT_EQ(g.coupon_fee, static_cast<float>(s.coupon_fee));
  EXPECT_FLOAT_EQ(g.coupon_start_fee, static_cast<float>(s.coupon_start_fee));
  // The expiry date from the reply is extended with " 23:59:59".
  EXPECT_EQ(g.coupon_expire, QString::fromStdString(s.coupon_expire + " 23:59:59"));
  EXPECT_EQ(g.coupon_surplus, 37);  // kept while coupons are left
  EXPECT_EQ(g.coupon_total, 1000);
  const sandbox::RecordedRequest sent = server_.Requests().back();
  // The query string and the Referer both carry the activity id and then the item id.
  EXPECT_EQ(sent.target, "/cp/coupon?activityId=" + s.activity_id + "&itemId=" + std::to_string(s.item_id));
  EXPECT_EQ(sent.Header("Referer"), "http://uland.taobao.test/coupon/edetail?activityId=" + s.activity_id +
                                        "&itemId=" + std::to_string(s.item_id));
  EXPECT_EQ(clock_.Sleeps().size(), 1u);  // paced

  GoodsItem gone;
  ASSERT_EQ(LookupCouponByMe(gone, QString::fromStdString(AlimamaStandIn::MeCode(Seeded(8)))), kAlimamaOk);
  // Catalogue item 8 answers with retStatus 1, so the surplus becomes 0 while the total stays
  // 1000.
  EXPECT_EQ(gone.coupon_surplus, 0);  // retStatus 1
  EXPECT_EQ(gone.coupon_total, 1000);
}

TEST_F(CouponAndSearch, FullLookupOddReplies) {
  GoodsItem g;
  LandingAnswers(R"({"result":{"item":{"price":1}}})");
  // A reply whose result lacks the coupon fields is a bad reply, and the item is left equal to a
  // default GoodsItem.
  EXPECT_EQ(LookupCouponByMe(g, "x"), kAlimamaBadReply);
  EXPECT_EQ(g, GoodsItem{});
  LandingAnswers(R"({"result":{"retStatus":0,"amount":5,"startFee":30.0,"item":{"title":"t","discountPrice":9}}})");
  ASSERT_EQ(LookupCouponByMe(g, "x"), kAlimamaOk);
  // Only a floating-point amount is read as the fee, so the integral 5 leaves the fee at 0. The
  // price_original also stays 0 from this reply.
  EXPECT_EQ(g.coupon_fee, 0.0f);  // an integral 5 is no floating-point number
  EXPECT_EQ(g.coupon_start_fee, 30.0f);
  EXPECT_EQ(g.price_original, 0.0f);
  stand_in_.SetMisbehaviour(AlimamaStandIn::Misbehaviour::kLoggedOut);
  LandingAnswers("<html><iframe id=\"taobaoLoginIfr\"></iframe></html>");
  // The logged-out misbehaviour together with the login iframe page gives kAlimamaNotLoggedIn.
  EXPECT_EQ(LookupCouponByMe(g, "x"), kAlimamaNotLoggedIn);
}

TEST_F(CouponAndSearch, CouponOnlyChecks) {
  int surplus = 5, total = 0;
  float fee = 0, start_fee = 0;
  QString expire;
  const sandbox::SeedGoods& s = Seeded(3);
  ASSERT_EQ(CheckCouponByActivity(s.item_id, QString::fromStdString(s.activity_id),
                                  {surplus, total, fee, start_fee, expire}),
            kAlimamaOk);
  // Unlike the full lookup, the coupon-only check replaces the preset surplus of 5 with the
  // reply's 1000. It also makes no pacing sleep.
  EXPECT_EQ(surplus, 1000);
  EXPECT_EQ(total, 1000);
  EXPECT_FLOAT_EQ(fee, static_cast<float>(s.coupon_fee));
  EXPECT_TRUE(clock_.Sleeps().empty());  // not paced

  GoodsItem g;
  g.coupon_fee = 7;
  // CouponFieldsOf binds g's own coupon fields, so the check writes straight into g.
  ASSERT_EQ(CheckCouponByMe(QString::fromStdString(AlimamaStandIn::MeCode(Seeded(8))), CouponFieldsOf(g)), kAlimamaOk);
  EXPECT_EQ(g.coupon_surplus, 0);
  EXPECT_EQ(g.coupon_fee, 7.0f);  // nothing else written
  LandingAnswers(R"({"result":{"retStatus":"0"}})");
  // A retStatus given as the string "0" is not accepted and yields kAlimamaUnrecognised.
  EXPECT_EQ(CheckCouponByMe("x", CouponFieldsOf(g)), kAlimamaUnrecognised);
}

TEST_F(CouponAndSearch, SearchFillsTheItemAndListsItsOffers) {
  const sandbox::SeedGoods& s = Seeded(10);  // marketing, Queqiao and a directed campaign
  GoodsItem g;
  g.seller_id = 2200000002;
  g.activity_id = "a77";
  QList<CommissionCampaign> campaigns;
  ASSERT_EQ(SearchItem(s.item_id, g, campaigns), kAlimamaOk);
  // The shop coupon address is built from the seller id and activity id preset on the item, before
  // the search runs.
  EXPECT_EQ(g.coupon_url, u"https://shop.m.taobao.test/shop/coupon.htm?sellerId=2200000002&activityId=a77");
  EXPECT_EQ(g.title, QString::fromStdString(s.title));
  EXPECT_EQ(g.nickname, QString::fromStdString(s.seller_nick));
  EXPECT_EQ(g.seller_id, s.seller_id);
  EXPECT_EQ(g.leaf_cate_id, 50010853);
  // The query is the item's detail address, percent-encoded.
  EXPECT_EQ(server_.Requests().back().target,
            "/items/search.json?q=https%3A%2F%2Fdetail.tmall.test%2Fitem.htm%3Fid%3D" + std::to_string(s.item_id));
  // Offers come in the order marketing plan, Queqiao, directed. The directed map's member "0" is
  // not listed.
  ASSERT_EQ(campaigns.size(), 3);
  EXPECT_EQ(campaigns[0].type, CommissionCampaign::kMarketingPlan);
  EXPECT_EQ(campaigns[0].name, QString::fromUtf8("营销计划"));
  EXPECT_FLOAT_EQ(campaigns[0].commission_rate, 15.0f);
  EXPECT_EQ(campaigns[1].type, CommissionCampaign::kQueqiao);
  EXPECT_FLOAT_EQ(campaigns[1].commission_rate, 16.5f);
  EXPECT_EQ(campaigns[2].type, CommissionCampaign::kDirected);  // the member "0" is left out
  EXPECT_EQ(campaigns[2].campaign_id, 31000010);
  EXPECT_FLOAT_EQ(campaigns[2].commission_rate, 23.5f);
  EXPECT_EQ(campaigns[2].name, QString::fromUtf8("定向"));

  QList<CommissionCampaign> general;
  GoodsItem plain;
  ASSERT_EQ(SearchItem(Seeded(1).item_id, plain, general), kAlimamaOk);
  // Without a preset seller id no coupon address is built. Catalogue item 1 yields two offers, the
  // first of them general.
  EXPECT_TRUE(plain.coupon_url.isEmpty());  // no seller id yet
  ASSERT_EQ(general.size(), 2);
  EXPECT_EQ(general[0].name, QString::fromUtf8("通用"));
}

TEST_F(CouponAndSearch, SearchNoResultLeavesEverythingButTheShopCouponAddress) {
  GoodsItem g;
  g.seller_id = 1;
  g.activity_id = "a";
  g.title = "kept";
  QList<CommissionCampaign> campaigns;
  // Unknown item 42 gives no result. The title and the offer list stay as they were, but the
  // coupon address is still built from the preset seller id.
  EXPECT_EQ(SearchItem(42, g, campaigns), kAlimamaNoResult);
  EXPECT_EQ(g.title, u"kept");
  EXPECT_TRUE(campaigns.isEmpty());
  EXPECT_FALSE(g.coupon_url.isEmpty());
}

TEST_F(CouponAndSearch, SearchWaitsOutTwoBusyRepliesButNotThree) {
  QList<CommissionCampaign> campaigns;
  GoodsItem g;
  stand_in_.BusyFor(2);
  ASSERT_EQ(SearchItem(Seeded(0).item_id, g, campaigns), kAlimamaOk);
  const std::vector<qint64> sleeps = clock_.Sleeps();
  // Each of the two busy replies costs a 15000 ms wait and logs its attempt number, 0 and then 1.
  // Each of the three attempts is followed by a pacing pause between 3000 and 6000 ms.
  EXPECT_EQ(std::count(sleeps.begin(), sleeps.end(), 15000), 2);
  const auto pacing = std::count_if(sleeps.begin(), sleeps.end(), [](qint64 ms) { return ms >= 3000 && ms < 6000; });
  EXPECT_EQ(pacing, 3);  // a pacing pause after each attempt
  const QString log = AppLog().Text();
  EXPECT_TRUE(log.contains(QString::fromUtf8("阿里妈妈网络繁忙(0)，15秒钟后再尝试访问")));
  EXPECT_TRUE(log.contains(QString::fromUtf8("阿里妈妈网络繁忙(1)，15秒钟后再尝试访问")));
  stand_in_.BusyFor(3);
  // A third busy reply in a row ends the search with kAlimamaBusy.
  EXPECT_EQ(SearchItem(Seeded(0).item_id, g, campaigns), kAlimamaBusy);
  stand_in_.SetMisbehaviour(AlimamaStandIn::Misbehaviour::kDeny);
  EXPECT_EQ(SearchItem(Seeded(0).item_id, g, campaigns), kAlimamaDenied);
  // The deny and limit-status redirects each log their target, indented by two spaces.
  EXPECT_TRUE(AppLog().Text().contains(u"  location:http://sec.taobao.test/deny.html\n"));
  stand_in_.SetMisbehaviour(AlimamaStandIn::Misbehaviour::kLimitStatus);
  EXPECT_EQ(SearchItem(Seeded(0).item_id, g, campaigns), kAlimamaNotVerified);
  EXPECT_TRUE(AppLog().Text().contains(u"  location:http://media.alimama.test/user/limit_status.htm\n"));
}

}  // namespace
}  // namespace prunko
