// Rendering the copy text against the stand-ins: the user's own links,
// short links and Tao password in the template, and the cache.

#include "text/copy_text.h"

#include "sandbox/cloud_seed.h"
#include "sandbox/reply_json.h"
#include "text/promotion_text.h"
#include "text_fixture.h"

namespace prunko {
namespace {

using sandbox::AlimamaStandIn;
using sandbox::CloudStandIn;
using sandbox::SeedGoods;
using sandbox::ShortCode;

constexpr char kPid[] = "mm_12345678_1001_2001";

QString Q(const std::string& utf8) { return QString::fromStdString(utf8); }

class CopyText : public test::TextFixture {
 protected:
  // The group message about `g` read as a goods item, as the pool holds it.
  GoodsItem Parsed(int index) {
    GoodsItem goods;
    EXPECT_TRUE(ParsePromotionText(Q(sandbox::SeedGroups()[index % 2].messages[index / 2]), true, goods));
    return goods;
  }
  bool Logged(const char* utf8) const { return AppLog().Text().contains(QString::fromUtf8(utf8)); }

  CopyTextCache cache_;
};

TEST_F(CopyText, TheDefaultTemplateWithTheUsersLinksAndTaoPasswordThenFromTheCache) {
  const SeedGoods& g = test::Seeded(4);
  const GoodsItem goods = Parsed(4);
  ClearRequests();
  QString text, tao_password;
  ASSERT_TRUE(RenderCopyText(cache_, ChatKind::kWeChat, kPid, QString::fromUtf8("特价群"), goods, text, tao_password));

  // What the services answer for this item and PID (the stand-ins' rules).
  const std::string id = std::to_string(g.item_id);
  const std::string privilege =
      "https://uland.taobao.test/coupon/edetail?e=" + ShortCode(id + kPid, 24) + "&pid=" + kPid;
  const std::string long_link = privilege + "&pid=" + kPid + "&src=vmr_vmrwz";
  const std::string short_link = "http://s.velmorind.test/x/" + ShortCode(long_link, 6);
  const std::string password = "￥" + ShortCode(long_link + g.title, 11) + "￥";
  EXPECT_EQ(text, Q("【天猫】夏季新款加厚毛绒拖鞋\r【原价】59.9元\r【券后价】34.9元\r"
                    "【领券下单】复制这条信息，打开「手机淘宝」领券下单" +
                    password +
                    "\r"
                    "链接：" +
                    short_link + "\r【推荐理由】精选好物，品质保证，拍下立减\r"));
  EXPECT_EQ(tao_password, Q(password));
  const auto reports = cloud_.Reports();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].at("mediumName"), "特价群");
  EXPECT_EQ(reports[0].at("tbkUrl"), long_link);
  EXPECT_EQ(reports[0].at("tbCommand"), password);
  EXPECT_EQ(reports[0].at("itemDescription"), g.title + g.desc);
  for (const char* line : {"开始申请高佣金,PID:mm_12345678_1001_2001", "开始转链生成文案，PID：mm_12345678_1001_2001",
                           "调用收费API生成淘口令", "文案生成完成", "生成Tbk数据完成"}) {
    EXPECT_TRUE(Logged(line)) << line;
  }

  // Again for the same chat kind and PID, even with another template: the
  // first text, and no request at all.
  UpdateConfig([](AppConfig& c) { c.wx_template = "{短标题}"; });
  ClearRequests();
  QString again, untouched = "as it was";
  ASSERT_TRUE(RenderCopyText(cache_, ChatKind::kWeChat, kPid, QString::fromUtf8("特价群"), goods, again, untouched));
  EXPECT_EQ(again, text);
  EXPECT_EQ(untouched, "as it was");
  EXPECT_EQ(AllRequests(), 0u);
  EXPECT_EQ(cloud_.Reports().size(), 1u);
  // Another PID renders afresh.
  QString other;
  ASSERT_TRUE(RenderCopyText(cache_, ChatKind::kWeChat, "mm_12345678_1001_2003", "", goods, other, untouched));
  EXPECT_EQ(other, Q(g.title));
  EXPECT_GT(AllRequests(), 0u);
}

TEST_F(CopyText, WithoutAnyCouponDataTheAffiliateLinkIsTheLongLinkAndItsTaoPasswordComesOut) {
  UsePrivilegeMode(PrivilegeMode::kOldInterface);                         // no privilege link
  UpdateConfig([](AppConfig& c) { c.wx_template = "{短标题} {原价}"; });  // no link placeholder at all
  GoodsItem goods;
  goods.item_id = test::Seeded(9).item_id;
  goods.title = "t";
  goods.price_original = 12.0f;
  QString text, tao_password;
  ASSERT_TRUE(RenderCopyText(cache_, ChatKind::kWeChat, kPid, "", goods, text, tao_password));
  EXPECT_EQ(text, "t 12");
  EXPECT_TRUE(tao_password.startsWith(QString::fromUtf8("￥"))) << tao_password.toStdString();
  EXPECT_GT(RequestsTo(AlimamaStandIn::kPubHost), 0u);  // getAuctionCode
  EXPECT_TRUE(cloud_.Reports().empty());                // no chat name: no report
}

TEST_F(CopyText, TheCommissionRefusedFailsInModeTwoOnlyAndTaoPasswordFallbacks) {
  const GoodsItem goods = Parsed(4);
  SetTaobaoAuth({"expired-session", "", "", TaobaoAuth::kAuthorised});  // the cloud refuses the privilege
  QString text, tao_password;
  EXPECT_FALSE(RenderCopyText(cache_, ChatKind::kWeChat, kPid, "", goods, text, tao_password));
  EXPECT_TRUE(Logged("发送失败:申请高佣失败，invalid-sessionkey"));

  UsePrivilegeMode(PrivilegeMode::kNewThenOld);
  UpdateConfig([](AppConfig& c) { c.qq_template = "{二合一长链接}|{二合一淘口令}"; });
  // No Tao password from the cloud: the publisher site's then.
  server_.Handle(CloudStandIn::kCommissionHost, "POST", "/v1/get-tkl",
                 sandbox::Reply(200, R"({"status":500,"msg":"busy"})", "application/json"));
  ASSERT_TRUE(RenderCopyText(cache_, ChatKind::kQq, kPid, "", goods, text, tao_password));
  const QString long_link = "https://uland.taobao.test/coupon/edetail?me=" + Q(sandbox::SeedMeCode(test::Seeded(4))) +
                            "&pid=" + kPid + "&src=vmr_vmrwz";
  EXPECT_TRUE(text.startsWith(long_link + u'|')) << text.toStdString();  // from the me code
  EXPECT_TRUE(tao_password.startsWith(QString::fromUtf8("￥")));
  EXPECT_TRUE(text.endsWith(tao_password));
  EXPECT_TRUE(Logged("调用转链生成淘口令"));
}

TEST_F(CopyText, AProtectedTaoPasswordEncodesATaobaoShortLink) {
  const GoodsItem goods = Parsed(4);
  UpdateConfig([](AppConfig& c) {
    c.protect_tkl = 1;
    c.tkl_text = QString::fromUtf8("内部优惠");
    c.wx_template = "{二合一短链接}|{二合一淘口令}";
  });
  QString text, tao_password;
  ASSERT_TRUE(RenderCopyText(cache_, ChatKind::kWeChat, kPid, "", goods, text, tao_password));
  // The maker's short link is no Taobao link: Taobao's own goes into the password.
  std::string tkl_url, tkl_text;
  for (const auto& r : server_.Requests()) {
    if (r.method != "POST" || r.path != "/v1/get-tkl") continue;
    const sandbox::StrictForm form(r.body, {{"appkey"},
                                            {"token"},
                                            {"sign"},
                                            {"url", sandbox::Written::kUrlEncoded},
                                            {"text", sandbox::Written::kUrlEncoded},
                                            {"pic_url", sandbox::Written::kUrlEncoded}});
    tkl_url = form["url"];
    tkl_text = form["text"];
  }
  EXPECT_EQ(tkl_url.rfind("https://s.click.taobao.test/", 0), 0u) << tkl_url;
  EXPECT_EQ(tkl_text, "内部优惠");
  EXPECT_TRUE(text.startsWith(u"http://s.velmorind.test/x/")) << text.toStdString();
}

}  // namespace
}  // namespace prunko
