#include "text/promotion_text.h"

#include "sandbox/cloud_seed.h"
#include "text/link_resolution.h"
#include "text_fixture.h"

namespace prunko {
namespace {

using sandbox::AlimamaStandIn;
using sandbox::CloudStandIn;
using sandbox::SeedGoods;

QString Q(const std::string& utf8) { return QString::fromStdString(utf8); }

class PromotionText : public test::TextFixture {
 protected:
  // A collection group's message as its members post it (cloud_seed.cpp).
  static QString Message(int index) { return Q(sandbox::SeedGroups()[index % 2].messages[index / 2]); }
};

// The message carries a picture mark, the title, the prices, a Tao password
// line, the introduction with its mark and a short link: it reads as the
// item behind the Tao password in each privilege mode.
TEST_F(PromotionText, AGroupMessageBecomesItsItemInEachMode) {
  const SeedGoods& g = test::Seeded(4);
  const QString message = Message(4);
  ASSERT_TRUE(message.contains(Q(sandbox::SeedTaoPassword(g))));
  for (const PrivilegeMode mode :
       {PrivilegeMode::kOldInterface, PrivilegeMode::kNewInterface, PrivilegeMode::kNewThenOld}) {
    SCOPED_TRACE(static_cast<int>(mode));
    UsePrivilegeMode(mode);
    ClearRequests();
    GoodsItem goods;
    ASSERT_TRUE(ParsePromotionText(message, true, goods));
    EXPECT_EQ(goods.item_id, g.item_id);
    EXPECT_EQ(goods.me_code, Q(sandbox::SeedMeCode(g)));
    EXPECT_EQ(goods.title, Q(g.title));  // the first line is a picture mark: the title as looked up
    EXPECT_EQ(goods.desc, Q(g.desc));    // the line after the Tao password, without its mark
    EXPECT_FLOAT_EQ(goods.price_original, static_cast<float>(g.price));
    // The Tao password told the me code: the short link was never opened.
    EXPECT_EQ(RequestsTo(AlimamaStandIn::kShortLinkHost), 0u);
    if (mode == PrivilegeMode::kOldInterface) {
      EXPECT_GT(goods.campaign.commission_rate, 0.0f);  // from the cloud's item cache
      EXPECT_GT(RequestsTo(CloudStandIn::kCacheHost), 0u);
    } else {
      EXPECT_EQ(goods.coupon_fee, static_cast<float>(g.coupon_fee));
      EXPECT_FLOAT_EQ(goods.price_discount, static_cast<float>(g.price - g.coupon_fee));
      EXPECT_EQ(RequestsTo(AlimamaStandIn::kPubHost), 0u);  // the cloud and the gateway instead
    }
  }
}

TEST_F(PromotionText, EveryKindOfLinkLeadsToItsItem) {
  UsePrivilegeMode(PrivilegeMode::kNewThenOld);
  const struct {
    int message;  // a group message; its kind of link, cloud_seed.cpp
    const char* how;
    bool activity;  // the activity found too
  } cases[] = {
      {1, "a landing link with the activity and the item", true},
      {2, "a page that holds the landing link", true},
      {3, "a short link through a tu page to the item's page", false},
  };
  for (const auto& c : cases) {
    const SeedGoods& g = test::Seeded(c.message);
    GoodsItem goods;
    ASSERT_TRUE(ParsePromotionText(Message(c.message), true, goods)) << c.how;
    EXPECT_EQ(goods.item_id, g.item_id) << c.how;
    EXPECT_EQ(goods.activity_id, c.activity ? Q(g.activity_id) : QString()) << c.how;
    EXPECT_EQ(goods.me_code, QString()) << c.how;
    EXPECT_FALSE(goods.title.isEmpty()) << c.how;
  }
  // Through the tu page: the address it names is taken, not opened.
  EXPECT_EQ(ResolveItemLink(Q(sandbox::SeedShortLink(test::Seeded(3)))), Q(sandbox::SeedItemPage(test::Seeded(3))));
  EXPECT_EQ(FindLandingLink(Q(sandbox::SeedPromoPage(test::Seeded(2)))),
            Q(sandbox::SeedActivityLandingLink(test::Seeded(2))));
}

TEST_F(PromotionText, TheCouponCodesOfALinkNameItsItem) {
  const SeedGoods& g = test::Seeded(6);
  const QString code = Q(sandbox::SeedMeCode(g));
  // "e" longer than 20 characters: its item replaces the "id" beside it.
  const LinkIds by_e = ExtractIds("https://uland.taobao.test/coupon/edetail?id=999&e=" + code);
  EXPECT_EQ(by_e.item_id, QString::number(g.item_id));
  EXPECT_EQ(by_e.me_code, QString());
  // "me": the code as written, and its item.
  const LinkIds by_me = ExtractIds("https://uland.taobao.test/coupon/edetail?me=" + code + "&id=999");
  EXPECT_EQ(by_me.me_code, code);
  EXPECT_EQ(by_me.item_id, QString::number(g.item_id));
  // A code the landing does not know leaves the id as written.
  EXPECT_EQ(ExtractIds("https://uland.taobao.test/coupon/edetail?id=999&e=AAAAAAAAAAAAAAAAAAAAAAAAAAA").item_id, "999");
}

TEST_F(PromotionText, AnItemFoundByItsIdAloneGetsItsCouponThroughTheWeChatPid) {
  const SeedGoods& g = test::Seeded(7);
  GoodsItem goods;
  ASSERT_TRUE(ParsePromotionText(Q("好物推荐\n" + sandbox::SeedItemPage(g) + "\n"), true, goods));
  EXPECT_EQ(goods.item_id, g.item_id);
  EXPECT_FLOAT_EQ(goods.campaign.commission_rate, static_cast<float>(g.max_commission_rate));
  bool privilege = false;
  for (const auto& r : server_.Requests()) {
    if (r.method == "POST" && r.path == "/v1/get-privilege") {
      privilege = true;
      EXPECT_NE(r.body.find("&pid=mm_12345678_1001_2001"), std::string::npos) << r.body;
    }
  }
  EXPECT_TRUE(privilege);
}

TEST_F(PromotionText, WhatIsNoItem) {
  const SeedGoods& g = test::Seeded(5);
  GoodsItem goods;
  // No link at all: no request anywhere.
  EXPECT_FALSE(ParsePromotionText(QString::fromUtf8("今天天气不错\n没有链接的一段话\n"), true, goods));
  EXPECT_EQ(AllRequests(), 0u);
  // A placeholder after a good link leaves the good id.
  GoodsItem kept;
  ASSERT_TRUE(
      ParsePromotionText(Q(sandbox::SeedItemPage(g) + "\nhttps://item.taobao.test/item.htm?id=商品ID\n"), true, kept));
  EXPECT_EQ(kept.item_id, g.item_id);
  // A Tao password that restores to nothing, and a link that leads nowhere.
  GoodsItem none;
  EXPECT_FALSE(
      ParsePromotionText(QString::fromUtf8("复制￥NoSuchCode1￥打开\nhttp://m.tb.test/h.unknown\n"), true, none));
  // Neither the gateway (unreachable here) nor the cloud knows the item.
  HttpSettings s = CurrentHttpSettings();
  s.connect_to[AlimamaStandIn::kH5Gateway] = QStringLiteral("127.0.0.1:1");
  SetHttpSettings(s);
  GoodsItem unknown;
  EXPECT_FALSE(ParsePromotionText(QString::fromUtf8("https://item.taobao.test/item.htm?id=42\n"), true, unknown));
}

}  // namespace
}  // namespace prunko
