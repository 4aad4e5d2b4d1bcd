#include "sandbox/cloud_seed.h"

#include "sandbox/reply_json.h"

namespace prunko::sandbox {

std::vector<SeedAccount> SeedAccounts() {
  // Only the first account has a Taobao session. The third one's password, "frozen", is what the
  // login route refuses with 403. The second one's password holds "&" and "=", so it survives only
  // if the client URL-encodes it.
  return {
      {"13800138000", "abc123", 1000001, "小鹿优选", "tok-13800138000-7f3a", 2, "6100e23a9f0bd1c7sessiona", "2206581234",
       "小鹿优选旗舰"},
      {"13900139000", "p&ss=w0rd", 1000002, "省钱喵", "tok-13900139000-41c9", 1, "", "", ""},
      {"13700137000", "frozen", 1000003, "冻结账号", "tok-13700137000-0000", 1, "", "", ""},
      // Uses the new interface and has not authorised Taobao yet.
      {"13600136000", "abc123", 1000004, "淘小铺", "tok-13600136000-5b2e", 3, "", "", ""},
  };
}

// Every field depends on the index alone, so asking for more goods never changes the earlier ones.
// For example, i = 13 gives feed 1, not Tmall, price 49.9, coupon 20, threshold 48.9, sales 1881,
// coupons left 9597, rate 22.5 and maximum rate 28.
std::vector<SeedGoods> SeedCatalogue(size_t count) {
  static const char* const kProducts[] = {"纯棉短袖T恤",   "冰丝防晒衣", "无线蓝牙耳机", "大容量保温杯",
                                          "加厚毛绒拖鞋",   "儿童益智积木", "不锈钢炒锅", "护手霜套装",
                                          "懒人沙发单人",   "LED护眼台灯", "桌面手机支架", "轻便跑步鞋"};
  static const char* const kStyles[] = {"夏季新款", "网红爆款", "官方正品", "限时特价", "家用加厚", "学生宿舍"};
  static const char* const kShops[] = {"优品生活馆", "潮流服饰旗舰店", "数码配件专营店", "居家百货店"};
  static const char* const kIntros[] = {"精选好物，品质保证，拍下立减", "销量领先，回购率高，放心入手",
                                        "限时大额券，手慢无", "新品上市，前一千名半价"};
  std::vector<SeedGoods> goods;
  goods.reserve(count);
  for (int i = 0; i < static_cast<int>(count); ++i) {
    SeedGoods g;
    g.item_id = 560100000000 + i * 7919;
    g.feed = i % 3;
    g.title = std::string(kStyles[(i / 12) % 6]) + kProducts[i % 12];
    g.desc = kIntros[i % 4];
    g.shop_name = kShops[i % 4];
    g.seller_nick = std::string("seller_") + std::to_string(i % 4);
    g.seller_id = 2200000000 + i % 4;
    g.tmall = i % 2 == 0;
    g.price = 19.9 + (i % 10) * 10;
    g.coupon_fee = 5 + (i % 5) * 5;
    // For example, i = 3 gives price 49.9 and a threshold of 99.9, so that coupon cannot be used
    // at the item's own price.
    g.coupon_start_fee = (i % 4 == 3) ? g.price + 50 : g.price - 1;  // a few thresholds above the price
    g.sales = 100 + i * 137;
    g.coupon_total = 10000;
    // Every ninth goods (i = 8, 17, 26, …) has no coupons left.
    g.coupon_left = (i % 9 == 8) ? 0 : 10000 - i * 31;
    g.activity_id = "a" + std::to_string(7000000 + i * 13);
    g.coupon_expire = "2027-01-" + std::to_string(10 + i % 18);
    g.tk_rate = 10 + (i % 8) * 2.5;
    g.max_commission_rate = g.tk_rate + 5.5;
    goods.push_back(g);
  }
  return goods;
}

// The "%3D%3D" is the URL-encoded "==" after 22 code characters.
std::string SeedMeCode(const SeedGoods& g) { return ShortCode("me" + g.activity_id, 22) + "%3D%3D"; }

std::string SeedMeLandingLink(const SeedGoods& g) {
  return "https://uland.taobao.test/coupon/edetail?me=" + SeedMeCode(g);
}

std::string SeedActivityLandingLink(const SeedGoods& g) {
  return "https://uland.taobao.test/coupon/edetail?activityId=" + g.activity_id + "&itemId=" + std::to_string(g.item_id);
}

std::string SeedItemPage(const SeedGoods& g) { return "https://item.taobao.test/item.htm?id=" + std::to_string(g.item_id); }

// The "tkl" prefix keeps this code distinct from the short link, promotion page and picture codes
// of the same goods.
std::string SeedTaoPassword(const SeedGoods& g) { return "￥" + ShortCode("tkl" + g.activity_id, 11) + "￥"; }

std::string SeedShortLink(const SeedGoods& g) { return "http://s.click.taobao.test/" + ShortCode("s" + g.activity_id, 7); }

std::string SeedPromoPage(const SeedGoods& g) { return "http://m.tb.test/h." + ShortCode("h" + g.activity_id, 7); }

std::string SeedGroupImage(const SeedGoods& g) {
  const std::string code = ShortCode("img" + g.activity_id, 20);
  // The 20-character code is cut 8-4-8 into the braced name.
  return "{" + code.substr(0, 8) + "-" + code.substr(8, 4) + "-" + code.substr(12, 8) + "}.jpg";
}

// The messages use the default catalogue and the first 24 goods of it.
std::vector<SeedGroup> SeedGroups() {
  SeedGroup clothes{610002001, "精品服饰采集群", {}};
  SeedGroup home{610002002, "居家好物采集群", {}};
  const std::vector<SeedGoods> catalogue = SeedCatalogue();
  for (size_t i = 0; i < 24; ++i) {
    const SeedGoods& g = catalogue[i];
    const std::string shop = g.tmall ? "【天猫】" : "【淘宝】";
    // The prices are cut to whole yuan. For example, i = 0 reads "原价19元，券后14元" from 19.9 and 14.9.
    const std::string prices = "原价" + std::to_string(static_cast<int>(g.price)) + "元，券后" +
                               std::to_string(static_cast<int>(g.price - g.coupon_fee)) + "元";
    std::string text;
    // The four ways messages come: a QQ message with its picture mark, a
    // Tao password and a short link; a landing link; a page that holds
    // one; a short link alone.
    switch (i % 4) {
      case 0:
        text = "[image=" + SeedGroupImage(g) + "]\r" + g.title + "\r" + prices + "\r复制这条信息" +
               SeedTaoPassword(g) + "，打开【手机淘宝】即可领券\r【推荐理由】" + g.desc + "\r下单：" +
               SeedShortLink(g) + "\r";
        break;
      case 1:
        text = shop + g.title + "\n" + prices + "\n领券：" + SeedActivityLandingLink(g) + "\n" + g.desc;
        break;
      case 2:
        text = g.title + "\n----------\n" + g.desc + "，" + prices + "\n戳这里：" + SeedPromoPage(g) + "\n";
        break;
      default:
        text = shop + g.title + "\n" + prices + "\n抢购：" + SeedShortLink(g) + "\n" + g.desc + "\n";
        break;
    }
    (i % 2 ? home : clothes).messages.push_back(text);
  }
  return {clothes, home};
}

}  // namespace prunko::sandbox
